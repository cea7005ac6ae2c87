#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kvadron::testing {

// A fresh folder for one test, removed with everything in it afterwards.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kvadron-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a temporary folder");
        }
        path_ = pattern;
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

inline void writeBytes(const std::filesystem::path& file, std::string_view bytes) {
    FileHandle out(std::fopen(file.c_str(), "wb"));
    if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out.get()) != bytes.size()) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

inline std::string readBytes(const std::filesystem::path& file) {
    const FileHandle in(std::fopen(file.c_str(), "rb"));
    if (!in) {
        throw std::runtime_error("cannot read " + file.string());
    }
    std::string bytes;
    char chunk[4096];
    while (const std::size_t got = std::fread(chunk, 1, sizeof chunk, in.get())) {
        bytes.append(chunk, got);
    }
    return bytes;
}

} // namespace kvadron::testing
