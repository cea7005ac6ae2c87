#include "formats/CanonicalCode.h"

namespace kvadron::lhaformat {

CanonicalCode canonicalCode(std::span<const std::uint8_t> lengths) {
    CanonicalCode code;
    for (const std::uint8_t length : lengths) {
        ++code.Count[length];
    }
    for (std::size_t length = 1; length <= LongestCode; ++length) {
        code.Start[length + 1] =
            code.Start[length] + (code.Count[length] << (LongestCode - static_cast<int>(length)));
    }
    return code;
}

} // namespace kvadron::lhaformat
