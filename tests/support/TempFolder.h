// A fresh folder for one test under the system's temporary folder, removed with everything in
// it when the test is done, even where the test took its permissions away.
#pragma once

#include "tests/support/FileBytes.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace kvadron::testing {

class TempFolder {
public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kvadron-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a temporary folder");
        }
        Path = pattern;
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::permissions(Path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(Path, ignored);
    }

    const std::filesystem::path& path() const { return Path; }
    std::filesystem::path operator/(std::string_view name) const { return Path / name; }

    // Writes a file of the folder and returns its path.
    std::filesystem::path write(std::string_view name, std::span<const std::uint8_t> bytes) const {
        writeBytes(*this / name, bytes);
        return *this / name;
    }
    std::filesystem::path write(std::string_view name, std::string_view bytes) const {
        writeBytes(*this / name, bytes);
        return *this / name;
    }

private:
    std::filesystem::path Path;
};

} // namespace kvadron::testing
