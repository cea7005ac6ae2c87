#include "game/datafolder/DataFolder.h"

#include "game/datafolder/DataFolderMessages.h"
#include "game/datafolder/InstalledCopy.h"

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

namespace kvadron {
namespace {

bool isFile(const std::filesystem::path& file) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(file, ignored);
}

std::vector<std::string_view> missingInstalledFiles(const std::filesystem::path& installed) {
    std::vector<std::string_view> missing;
    for (const std::string_view name : InstalledFiles) {
        if (installed.empty() || !isFile(installed / name)) {
            missing.push_back(name);
        }
    }
    return missing;
}

// The same folder however spelt (links, "..", a trailing slash); false when either is missing.
bool sameFolder(const std::filesystem::path& one, const std::filesystem::path& other) {
    std::error_code ignored;
    return !one.empty() && !other.empty() && std::filesystem::equivalent(one, other, ignored);
}

int errnoOf(const std::error_code& error) {
    return error.category() == std::generic_category() || error.category() == std::system_category()
               ? error.value()
               : 0;
}

void createFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!error && !std::filesystem::is_directory(folder, error)) {
        error = std::make_error_code(std::errc::not_a_directory);
    }
    if (error) {
        throw DataFolderError(cannotCreateFolderMessage(folder, errnoOf(error)));
    }
}

} // namespace

std::filesystem::path installedFolder(const ProgramEnvironment& environment) {
    if (environment.Executable.empty()) {
        return {};
    }
    return environment.Executable.parent_path().parent_path() / "share" / "kvadron";
}

std::filesystem::path perUserFolder(const ProgramEnvironment& environment) {
    // Relative values are to be ignored, as the base-directory convention says.
    const std::filesystem::path dataHome(environment.DataHome);
    if (dataHome.is_absolute()) {
        return dataHome / "kvadron";
    }
    const std::filesystem::path home(environment.Home);
    if (home.is_absolute()) {
        return home / ".local" / "share" / "kvadron";
    }
    return {};
}

DataFolder prepareDataFolder(const ProgramEnvironment& environment) {
    // Relative to where the game was started; entering it tells a folder that is not there.
    if (!environment.ChosenFolder.empty()) {
        return DataFolder{
            DataFolderKind::Chosen, environment.WorkingFolder / environment.ChosenFolder, {}};
    }
    const std::filesystem::path installed = installedFolder(environment);
    std::error_code ignored;
    if (installed.empty() || !std::filesystem::is_directory(installed, ignored)) {
        // Not installed: a build started elsewhere plays where it is, as it always did.
        if (environment.WorkingFolder.empty()) {
            throw DataFolderError(lostWorkingFolderMessage(environment.LostWorkingFolder,
                                                           environment.WorkingFolderError));
        }
        return DataFolder{DataFolderKind::Working, environment.WorkingFolder, {}};
    }
    if (const auto missing = missingInstalledFiles(installed); !missing.empty()) {
        throw DataFolderError(missingGameFilesMessage(installed, missing));
    }
    const std::filesystem::path folder = perUserFolder(environment);
    if (folder.empty()) {
        throw DataFolderError(noHomeFolderMessage());
    }
    createFolder(folder);
    // An install into the per-user folder itself has just put the current files there.
    if (!sameFolder(installed, folder)) {
        for (const std::string_view name : RefreshedFiles) {
            refreshCopy(installed / name, folder / name);
        }
    }
    copyIfMissing(installed / RecordsTemplateFile, folder / RecordsFileName);
    const std::filesystem::path home(environment.Home);
    return DataFolder{DataFolderKind::PerUser, folder,
                      home.is_absolute() ? home : std::filesystem::path()};
}

DataFolder enterDataFolder(const ProgramEnvironment& environment) {
    DataFolder folder = prepareDataFolder(environment);
    std::error_code error;
    std::filesystem::current_path(folder.Path, error);
    if (error) {
        throw DataFolderError(cannotEnterFolderMessage(folder.Path, errnoOf(error)));
    }
    return folder;
}

} // namespace kvadron
