// Whole files as bytes, for tests that set up inputs and check outputs byte for byte. Both
// directions throw when the file cannot be opened, so that a missing file never passes for an
// empty one.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kvadron::testing {

namespace detail {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

} // namespace detail

inline void writeBytes(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
    const detail::FileHandle out(std::fopen(file.c_str(), "wb"));
    // An empty span may hold no pointer at all, which fwrite must not be given.
    if (!out ||
        (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out.get()) != bytes.size())) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

inline void writeBytes(const std::filesystem::path& file, std::string_view bytes) {
    writeBytes(file, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// Text files and byte-exact comparisons with literals.
inline std::string readBytes(const std::filesystem::path& file) {
    const detail::FileHandle in(std::fopen(file.c_str(), "rb"));
    if (!in) {
        throw std::runtime_error("cannot read " + file.string());
    }
    std::string bytes;
    std::array<char, 4096> chunk{};
    while (const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), in.get())) {
        bytes.append(chunk.data(), got);
    }
    return bytes;
}

// Binary formats, which the code under test holds as unsigned bytes.
inline std::vector<std::uint8_t> readByteVector(const std::filesystem::path& file) {
    const std::string bytes = readBytes(file);
    return {bytes.begin(), bytes.end()};
}

} // namespace kvadron::testing
