#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kvadron {

// A number line of a saved game: an optional "-" and decimal digits, nothing else, within the
// range of a signed 32-bit integer.
std::optional<std::int32_t> parsePlainInteger(std::string_view text);

} // namespace kvadron
