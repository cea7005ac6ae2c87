#pragma once

#include <string_view>

namespace kvadron {

// The game's files, read by bare names from its data folder.
inline constexpr std::string_view TileSheetFile = "img.bmp";
inline constexpr std::string_view GameTuneFile = "korobka.ym";
inline constexpr std::string_view GameOverTuneFile = "over.ym";
inline constexpr std::string_view RecordsFile = "res.res";

} // namespace kvadron
