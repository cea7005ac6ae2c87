// The song texts are stored as Windows-1251 bytes; the tune sources are UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ymcompose {

// nullopt for malformed UTF-8, a zero character or a character the code page lacks.
std::optional<std::string> utf8ToWindows1251(std::string_view text);

} // namespace ymcompose
