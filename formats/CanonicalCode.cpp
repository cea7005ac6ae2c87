#include "formats/CanonicalCode.h"

namespace kvadron {

namespace {

// Each length's first code, from the counts of each length.
void sumStarts(CanonicalCode& code) {
    for (std::size_t length = 1; length <= LongestCode; ++length) {
        code.Start[length + 1] =
            code.Start[length] + (code.Count[length] << (LongestCode - static_cast<int>(length)));
    }
}

} // namespace

CanonicalCode canonicalCode(std::span<const std::uint8_t> lengths) {
    CanonicalCode code;
    for (const std::uint8_t length : lengths) {
        ++code.Count[length];
    }
    sumStarts(code);
    return code;
}

CanonicalCode canonicalCode(std::span<const std::uint8_t> lengths,
                            std::span<const std::uint16_t> inUse) {
    CanonicalCode code;
    for (const std::uint16_t symbol : inUse) {
        ++code.Count[lengths[symbol]];
    }
    code.Count[0] = static_cast<std::uint32_t>(lengths.size() - inUse.size());
    sumStarts(code);
    return code;
}

} // namespace kvadron
