#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kvadron::ymtool {

// Counts of sample frames and bytes that no 64-bit number holds: a --seconds value of 1e16 at
// 44100 frames a second, and the bytes of that many frames.
__extension__ typedef unsigned __int128 WideCount;

std::string decimalText(WideCount value);

// What --seconds takes: a decimal number of seconds, 0 or more ("30", "2.5", ".5", "1e3"),
// kept exactly as written, so that the frames it stands for are exact too.
class SecondsOption {
public:
    // Throws UsageError for anything else: a sign, "inf", "nan", hexadecimal, spaces.
    static SecondsOption parse(std::string_view text);

    // Values from here on have no frame count.
    static constexpr WideCount MostWholeSeconds =
        WideCount{10'000'000'000'000'000'000ull} * 1'000'000'000ull;

    // The sample frames the value lasts at `rate` frames a second, rounded to the nearest frame
    // (a half to the even one); nothing when they are more than a WideCount holds.
    std::optional<WideCount> frames(std::uint32_t rate) const;

private:
    // Digits of the value with leading zeros dropped, and the power of ten they are scaled by.
    std::string Digits;
    std::int64_t Exponent = 0;
};

} // namespace kvadron::ymtool
