#include "tools/ymtool/RefusalText.h"

namespace kvadron::ymtool {

std::string refusalText(CYmDecruncher::Refusal refusal) {
    using Refusal = CYmDecruncher::Refusal;
    switch (refusal) {
    case Refusal::Missing:
        return "no such file";
    case Refusal::OtherMethod:
        return "not an LHA archive whose first member is packed with -lh5- (songs must be packed)";
    case Refusal::BadHeader:
        return "damaged member header";
    case Refusal::TooLarge:
        return "unpacked size larger than the packed data can hold";
    case Refusal::CorruptData:
        return "damaged packed data";
    case Refusal::CrcMismatch:
        return "unpacked data do not match the member's CRC";
    case Refusal::None:
        break;
    }
    return {};
}

} // namespace kvadron::ymtool
