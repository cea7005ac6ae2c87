#pragma once

#include <string_view>

namespace kvadron {

// The game's files, read by bare names from its data folder. The records file's name lives with
// the records (RecordsFileName).
inline constexpr std::string_view TileSheetFile = "img.bmp";
inline constexpr std::string_view GameTuneFile = "korobka.ym";
inline constexpr std::string_view GameOverTuneFile = "over.ym";

} // namespace kvadron
