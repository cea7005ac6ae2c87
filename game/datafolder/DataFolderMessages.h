#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kvadron {

// The game cannot get at its files: no data folder, or one it cannot fill or enter. The message
// is shown to the player as it stands.
class DataFolderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The texts of those failures, in the game's language.

// The installed folder lacks some of the game's files, `missing`.
std::string missingGameFilesMessage(const std::filesystem::path& installedFolder,
                                    const std::vector<std::string_view>& missing);
// No home folder is known, so there is nowhere to keep the records.
std::string noHomeFolderMessage();
// The per-user data folder cannot be made.
std::string cannotCreateFolderMessage(const std::filesystem::path& folder, int errorNumber);
// A file of the game cannot be read from the installed folder or written into the data folder.
std::string cannotReadMessage(const std::filesystem::path& file, int errorNumber);
std::string cannotWriteMessage(const std::filesystem::path& file, int errorNumber);
// The game is not installed and plays in the folder it was started in, which is gone or cannot
// be told; `folder` is the name it had, empty if unknown.
std::string lostWorkingFolderMessage(const std::filesystem::path& folder, int errorNumber);
// The data folder cannot be made the working folder.
std::string cannotEnterFolderMessage(const std::filesystem::path& folder, int errorNumber);

} // namespace kvadron
