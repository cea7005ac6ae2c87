#pragma once

#include "game/DataFiles.h"
#include "game/datafolder/ProgramEnvironment.h"
#include "scores/records/RecordsFile.h"

#include <array>
#include <filesystem>
#include <string_view>

namespace kvadron {

// The empty records as installed, under a name the game never plays from: an install into the
// per-user folder itself (prefix ~/.local) then adds this file beside the player's records
// instead of writing over them.
inline constexpr std::string_view RecordsTemplateFile = "res.res.empty";

// What an install holds, and of that what a newer install replaces in the per-user folder
// (the records are the player's own once copied from their template).
inline constexpr std::array<std::string_view, 4> InstalledFiles{
    TileSheetFile, GameTuneFile, GameOverTuneFile, RecordsTemplateFile};
inline constexpr std::array<std::string_view, 3> RefreshedFiles{TileSheetFile, GameTuneFile,
                                                                GameOverTuneFile};

enum class DataFolderKind {
    Working, // a game that is not installed plays in the folder it was started in
    PerUser, // an installed game plays in the player's own folder under the data home
    Chosen,  // the folder named on the command line (--data), installed or not
};

struct DataFolder {
    DataFolderKind Kind = DataFolderKind::Working;
    std::filesystem::path Path;
    // Where the saved-game dialogs open; empty for the working folder, the dialogs' default.
    std::filesystem::path SavedGames;
};

// The installed files: share/kvadron beside the folder of the program, so that a relocated or
// staged install finds its own.
std::filesystem::path installedFolder(const ProgramEnvironment& environment);

// $XDG_DATA_HOME/kvadron, with ~/.local/share when the variable is unset or not an absolute
// path; empty when no home folder is known either.
std::filesystem::path perUserFolder(const ProgramEnvironment& environment);

// Chooses where the game plays and makes that folder ready: the folder chosen on the command
// line as it is; else, for a game that is not installed, the working folder; else the per-user
// folder, created on the first start, with the tile sheet and the tunes refreshed from the
// install and the records copied from their template only when missing. An installed game never
// plays in the folder it was started in: a menu starts it in the home folder, where a stray
// img.bmp would otherwise take the place of its files. When the installed folder is the
// per-user folder itself, its files are already the current ones and only missing records are
// made. Throws DataFolderError when there is no such folder or it cannot be filled.
DataFolder prepareDataFolder(const ProgramEnvironment& environment);

// prepareDataFolder, then makes the folder the working folder, where the game reads its files.
DataFolder enterDataFolder(const ProgramEnvironment& environment);

} // namespace kvadron
