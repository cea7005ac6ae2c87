#pragma once

#include "game/datafolder/DataFolder.h"
#include "game/datafolder/ProgramEnvironment.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <system_error>

namespace kvadron::testing {

using FileContents = std::map<std::string, std::string>; // name -> bytes

inline void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every entry of a folder with its bytes; temporaries left behind would show up here too.
inline FileContents folderContents(const std::filesystem::path& folder) {
    FileContents contents;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        contents[entry.path().filename().string()] = readFile(entry.path());
    }
    return contents;
}

// A scratch tree, removed when done: an install under usr/ (bin/kvadron, share/kvadron/), a
// home folder, a data home and a working folder without the game's files.
class InstallTree {
public:
    InstallTree() {
        std::random_device seed;
        Root_ = std::filesystem::temp_directory_path() /
                ("kvadron-datafolder-" + std::to_string(seed()) + "-" + std::to_string(seed()));
        for (const auto& folder : {installed(), executable().parent_path(), home(), working()}) {
            std::filesystem::create_directories(folder);
        }
    }
    ~InstallTree() {
        std::error_code ignored;
        std::filesystem::remove_all(Root_, ignored);
    }
    InstallTree(const InstallTree&) = delete;
    InstallTree& operator=(const InstallTree&) = delete;

    const std::filesystem::path& root() const { return Root_; }
    std::filesystem::path executable() const { return Root_ / "usr" / "bin" / "kvadron"; }
    std::filesystem::path installed() const { return Root_ / "usr" / "share" / "kvadron"; }
    std::filesystem::path home() const { return Root_ / "home"; }
    std::filesystem::path dataHome() const { return Root_ / "data"; }
    std::filesystem::path perUser() const { return dataHome() / "kvadron"; }
    std::filesystem::path working() const { return Root_ / "work"; }

    void install(const FileContents& files) const {
        for (const auto& [name, bytes] : files) {
            writeFile(installed() / name, bytes);
        }
    }

    // The program installed in this tree, started in the working folder.
    ProgramEnvironment environment() const {
        return ProgramEnvironment{executable(), working(), dataHome().string(), home().string()};
    }

private:
    std::filesystem::path Root_;
};

// One version of each installed file, told apart by its bytes.
inline FileContents installedFiles(const std::string& version) {
    return {{"img.bmp", "BM tile sheet " + version},
            {"korobka.ym", "game tune " + version},
            {"over.ym", "game-over tune " + version},
            {"res.res", "empty records " + version}};
}

} // namespace kvadron::testing
