#include "tools/ymtool/SecondsOption.h"

#include "tools/ymtool/CommandFiles.h"

#include <algorithm>

namespace kvadron::ymtool {

namespace {

// Integer parts up to this many digits are multiplied out (MostWholeSeconds is 10^28): that
// many seconds at any rate a 32-bit number holds, in frames of up to 4 bytes, stay below 2^128.
constexpr std::int64_t MaxIntegerDigits = 28;
// A value below 10^-40 seconds is less than half a frame at any 32-bit rate.
constexpr std::int64_t MaxLeadingFractionZeros = 40;
// Exponents are clamped here: far enough for both bounds above, whatever the digit count.
constexpr std::int64_t ExponentClamp = 1'000'000'000;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t skipDigits(std::string_view text, std::size_t at) {
    while (at < text.size() && isDigit(text[at])) {
        ++at;
    }
    return at;
}

[[noreturn]] void refuse(std::string_view text) {
    throw UsageError("--seconds takes a decimal number of seconds, such as 30 or 2.5, not '" +
                     std::string(text) + "'");
}

// Where a fraction multiplied by the rate lies against one half.
enum class AgainstHalf { Below, Exactly, Above };

// `fraction` (digits after the point) times `rate`: the whole part, and where the rest lies
// against a half.
std::pair<WideCount, AgainstHalf> multiplyFraction(const std::string& fraction,
                                                   std::uint32_t rate) {
    std::string rest(fraction.size(), '0');
    std::uint64_t carry = 0;
    for (std::size_t i = fraction.size(); i-- > 0;) {
        const std::uint64_t product = static_cast<std::uint64_t>(fraction[i] - '0') * rate + carry;
        rest[i] = static_cast<char>('0' + product % 10);
        carry = product / 10;
    }
    AgainstHalf against = AgainstHalf::Below;
    if (!rest.empty() && rest[0] >= '5') {
        const bool moreThanHalf =
            rest[0] > '5' || rest.find_first_not_of('0', 1) != std::string::npos;
        against = moreThanHalf ? AgainstHalf::Above : AgainstHalf::Exactly;
    }
    return {carry, against};
}

} // namespace

std::string decimalText(WideCount value) {
    std::string text;
    do {
        text.push_back(static_cast<char>('0' + static_cast<int>(value % 10)));
        value /= 10;
    } while (value != 0);
    std::reverse(text.begin(), text.end());
    return text;
}

SecondsOption SecondsOption::parse(std::string_view text) {
    if (text.starts_with('-')) {
        throw UsageError("--seconds cannot be negative: '" + std::string(text) + "'");
    }
    const std::size_t integerEnd = skipDigits(text, 0);
    std::size_t at = integerEnd;
    std::size_t fractionEnd = at;
    if (at < text.size() && text[at] == '.') {
        fractionEnd = skipDigits(text, at + 1);
        at = fractionEnd;
    }
    const std::size_t mantissaDigits =
        integerEnd + (fractionEnd > integerEnd ? fractionEnd - integerEnd - 1 : 0);
    if (mantissaDigits == 0) {
        refuse(text);
    }
    std::int64_t exponent = 0;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        bool negative = false;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            negative = text[at] == '-';
            ++at;
        }
        const std::size_t exponentEnd = skipDigits(text, at);
        if (exponentEnd == at) {
            refuse(text);
        }
        for (; at < exponentEnd; ++at) {
            exponent = std::min(exponent * 10 + (text[at] - '0'), ExponentClamp);
        }
        exponent = negative ? -exponent : exponent;
    }
    if (at != text.size()) {
        refuse(text);
    }

    SecondsOption seconds;
    seconds.Digits = std::string(text.substr(0, integerEnd));
    if (fractionEnd > integerEnd) {
        seconds.Digits += text.substr(integerEnd + 1, fractionEnd - integerEnd - 1);
    }
    const auto fractionDigits =
        static_cast<std::int64_t>(fractionEnd > integerEnd ? fractionEnd - integerEnd - 1 : 0);
    seconds.Exponent = exponent - fractionDigits;
    const std::size_t firstNonZero = seconds.Digits.find_first_not_of('0');
    seconds.Digits.erase(0, std::min(firstNonZero, seconds.Digits.size()));
    return seconds;
}

std::optional<WideCount> SecondsOption::frames(std::uint32_t rate) const {
    if (Digits.empty()) {
        return 0;
    }
    const auto digitCount = static_cast<std::int64_t>(Digits.size());
    const std::int64_t integerDigits = digitCount + Exponent;
    if (integerDigits > MaxIntegerDigits) {
        return std::nullopt;
    }
    if (integerDigits < -MaxLeadingFractionZeros) {
        return 0;
    }
    // Split into the whole seconds and the digits after the point.
    std::string integer;
    std::string fraction;
    if (Exponent >= 0) {
        integer = Digits + std::string(static_cast<std::size_t>(Exponent), '0');
    } else if (integerDigits > 0) {
        integer = Digits.substr(0, static_cast<std::size_t>(integerDigits));
        fraction = Digits.substr(static_cast<std::size_t>(integerDigits));
    } else {
        fraction = std::string(static_cast<std::size_t>(-integerDigits), '0') + Digits;
    }
    WideCount whole = 0;
    for (const char c : integer) {
        whole = whole * 10 + static_cast<unsigned>(c - '0');
    }
    const auto [fractionFrames, against] = multiplyFraction(fraction, rate);
    WideCount frames = whole * rate + fractionFrames;
    if (against == AgainstHalf::Above || (against == AgainstHalf::Exactly && frames % 2 == 1)) {
        ++frames;
    }
    return frames;
}

} // namespace kvadron::ymtool
