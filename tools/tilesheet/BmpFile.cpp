#include "BmpFile.h"

#include "formats/Bytes.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace kvadron::tilesheet {
namespace {

constexpr std::uint32_t FileHeaderSize = 14;
constexpr std::uint32_t InfoHeaderSize = 40;
constexpr std::uint32_t PixelsPerMetre = 2835; // 72 dots per inch

std::uint32_t rowBytes(int width) {
    return (static_cast<std::uint32_t>(width) * 3u + 3u) & ~3u;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

} // namespace

bool writeBmp24(const std::filesystem::path& file, const Picture& picture) {
    const std::uint32_t pixelBytes =
        rowBytes(picture.width()) * static_cast<std::uint32_t>(picture.height());
    std::string out;
    out += "BM";
    appendLe32(out, FileHeaderSize + InfoHeaderSize + pixelBytes);
    appendLe32(out, 0);
    appendLe32(out, FileHeaderSize + InfoHeaderSize);
    appendLe32(out, InfoHeaderSize);
    appendLe32(out, static_cast<std::uint32_t>(picture.width()));
    appendLe32(out, static_cast<std::uint32_t>(picture.height())); // positive: bottom-up
    appendLe16(out, 1);                                            // planes
    appendLe16(out, 24);                                           // bits per pixel
    appendLe32(out, 0);                                            // BI_RGB, no compression
    appendLe32(out, pixelBytes);
    appendLe32(out, PixelsPerMetre);
    appendLe32(out, PixelsPerMetre);
    appendLe32(out, 0); // colours used
    appendLe32(out, 0); // important colours
    for (int y = picture.height() - 1; y >= 0; --y) {
        std::size_t written = 0;
        for (int x = 0; x < picture.width(); ++x) {
            const Rgb& pixel = picture.at(x, y);
            out += static_cast<char>(pixel.Blue);
            out += static_cast<char>(pixel.Green);
            out += static_cast<char>(pixel.Red);
            written += 3;
        }
        out.append(rowBytes(picture.width()) - written, '\0');
    }
    std::FILE* raw = std::fopen(file.c_str(), "wb");
    if (raw == nullptr) {
        return false;
    }
    const bool written = std::fwrite(out.data(), 1, out.size(), raw) == out.size();
    return std::fclose(raw) == 0 && written;
}

std::optional<Picture> readBmp24(const std::filesystem::path& file) {
    const FileHandle stream(std::fopen(file.c_str(), "rb"));
    if (!stream) {
        return std::nullopt;
    }
    std::string in;
    std::array<char, 4096> chunk{};
    while (const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), stream.get())) {
        in.append(chunk.data(), got);
    }
    if (in.size() < FileHeaderSize + InfoHeaderSize || in.compare(0, 2, "BM") != 0) {
        return std::nullopt;
    }
    const char* header = in.data();
    const std::uint32_t offset = loadLe32(header + 10);
    const auto width = static_cast<std::int32_t>(loadLe32(header + 18));
    const auto height = static_cast<std::int32_t>(loadLe32(header + 22));
    if (loadLe32(header + 14) < InfoHeaderSize || loadLe16(header + 28) != 24 ||
        loadLe32(header + 30) != 0 || width <= 0 || width > 4096 || height == 0 || height < -4096 ||
        height > 4096) {
        return std::nullopt;
    }
    const bool bottomUp = height > 0;
    const int rows = bottomUp ? height : -height;
    const std::uint64_t needed =
        std::uint64_t{offset} + std::uint64_t{rowBytes(width)} * static_cast<std::uint64_t>(rows);
    if (needed > in.size()) {
        return std::nullopt;
    }
    Picture picture(width, rows);
    for (int row = 0; row < rows; ++row) {
        const int y = bottomUp ? rows - 1 - row : row;
        const std::size_t start =
            offset + std::size_t{rowBytes(width)} * static_cast<std::size_t>(row);
        for (int x = 0; x < width; ++x) {
            const std::size_t at = start + 3 * static_cast<std::size_t>(x);
            picture.at(x, y) = {static_cast<std::uint8_t>(in[at + 2]),
                                static_cast<std::uint8_t>(in[at + 1]),
                                static_cast<std::uint8_t>(in[at])};
        }
    }
    return picture;
}

} // namespace kvadron::tilesheet
