#pragma once

#include "game/datafolder/DataFolder.h"
#include "game/datafolder/ProgramEnvironment.h"

#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <map>
#include <string>

namespace kvadron::testing {

using FileContents = std::map<std::string, std::string>; // name -> bytes

// Every entry of a folder with its bytes; temporaries left behind would show up here too.
inline FileContents folderContents(const std::filesystem::path& folder) {
    FileContents contents;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        contents[entry.path().filename().string()] = readBytes(entry.path());
    }
    return contents;
}

// A scratch tree, removed when done: an install under usr/ (bin/kvadron, share/kvadron/), a
// home folder, a data home and a working folder without the game's files.
class InstallTree {
public:
    InstallTree() {
        for (const auto& folder : {installed(), executable().parent_path(), home(), working()}) {
            std::filesystem::create_directories(folder);
        }
    }

    const std::filesystem::path& root() const { return Root.path(); }
    std::filesystem::path executable() const { return root() / "usr" / "bin" / "kvadron"; }
    std::filesystem::path installed() const { return root() / "usr" / "share" / "kvadron"; }
    std::filesystem::path home() const { return root() / "home"; }
    std::filesystem::path dataHome() const { return root() / "data"; }
    std::filesystem::path perUser() const { return dataHome() / "kvadron"; }
    std::filesystem::path working() const { return root() / "work"; }

    void install(const FileContents& files) const {
        for (const auto& [name, bytes] : files) {
            writeBytes(installed() / name, bytes);
        }
    }

    // The program installed in this tree, started in the working folder.
    ProgramEnvironment environment() const {
        ProgramEnvironment environment;
        environment.Executable = executable();
        environment.WorkingFolder = working();
        environment.DataHome = dataHome().string();
        environment.Home = home().string();
        return environment;
    }

private:
    TempFolder Root;
};

// One version of each installed file, told apart by its bytes; the empty records are installed
// as a template, under a name the game does not play from.
inline FileContents installedFiles(const std::string& version) {
    return {{"img.bmp", "BM tile sheet " + version},
            {"korobka.ym", "game tune " + version},
            {"over.ym", "game-over tune " + version},
            {"res.res.empty", "empty records " + version}};
}

// What a first start makes of installed files in the per-user folder: the same files, with the
// records' template copied as the records.
inline FileContents firstStartCopies(FileContents installed) {
    if (const auto records = installed.extract("res.res.empty")) {
        installed["res.res"] = records.mapped();
    }
    return installed;
}

} // namespace kvadron::testing
