#include "formats/CanonicalCode.h"

namespace kvadron::lhaformat {

CanonicalCode canonicalCode(std::span<const std::uint8_t> lengths) {
    CanonicalCode code;
    for (const std::uint8_t length : lengths) {
        ++code.count[length];
    }
    for (std::size_t length = 1; length <= LongestCode; ++length) {
        code.start[length + 1] =
            code.start[length] + (code.count[length] << (LongestCode - static_cast<int>(length)));
    }
    return code;
}

} // namespace kvadron::lhaformat
