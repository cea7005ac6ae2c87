#include "PngFile.h"

#include "PngChecksums.h"

#include "formats/Bytes.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <span>
#include <string_view>

namespace kvadron::tilesheet {
namespace {

constexpr std::array<std::uint8_t, 8> Signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// zlib header: deflate with a 32 KiB window, no dictionary; the check bits make it a multiple
// of 31.
constexpr std::array<std::uint8_t, 2> ZlibHeader{0x78, 0x01};
constexpr std::size_t MaxStoredBlock = 0xFFFF;
constexpr std::uint8_t BitDepth = 8;
constexpr std::uint8_t ColourTypeRgb = 2;
constexpr std::uint8_t FilterNone = 0;

// A chunk: length, type, data, and the CRC over type and data.
void appendChunk(std::vector<std::uint8_t>& out, std::string_view type,
                 std::span<const std::uint8_t> data) {
    appendBe32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeStart = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    appendBe32(out, crc32(std::span(out).subspan(typeStart)));
}

// The rows as the PNG filter stage sees them: a filter byte, then red, green, blue per pixel.
std::vector<std::uint8_t> filteredRows(const Picture& picture) {
    std::vector<std::uint8_t> rows;
    rows.reserve(static_cast<std::size_t>(picture.height()) *
                 (1 + 3 * static_cast<std::size_t>(picture.width())));
    for (int y = 0; y < picture.height(); ++y) {
        rows.push_back(FilterNone);
        for (int x = 0; x < picture.width(); ++x) {
            const Rgb& pixel = picture.at(x, y);
            rows.insert(rows.end(), {pixel.Red, pixel.Green, pixel.Blue});
        }
    }
    return rows;
}

// A zlib stream of stored deflate blocks of at most 65535 bytes each, the last one marked final.
std::vector<std::uint8_t> storedZlib(std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> out(ZlibHeader.begin(), ZlibHeader.end());
    std::size_t done = 0;
    do {
        const std::size_t length = std::min(MaxStoredBlock, data.size() - done);
        const bool final = done + length == data.size();
        out.push_back(final ? 1 : 0); // BFINAL, BTYPE 00 (stored)
        appendLe16(out, static_cast<std::uint32_t>(length));
        appendLe16(out, static_cast<std::uint16_t>(~length));
        const auto block = data.subspan(done, length);
        out.insert(out.end(), block.begin(), block.end());
        done += length;
    } while (done < data.size());
    appendBe32(out, adler32(data));
    return out;
}

} // namespace

std::vector<std::uint8_t> encodePng(const Picture& picture) {
    std::vector<std::uint8_t> header;
    appendBe32(header, static_cast<std::uint32_t>(picture.width()));
    appendBe32(header, static_cast<std::uint32_t>(picture.height()));
    // Bit depth, colour type, compression method 0, filter method 0, no interlace.
    header.insert(header.end(), {BitDepth, ColourTypeRgb, 0, 0, 0});

    std::vector<std::uint8_t> png(Signature.begin(), Signature.end());
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", storedZlib(filteredRows(picture)));
    appendChunk(png, "IEND", {});
    return png;
}

bool writePng(const std::filesystem::path& file, const Picture& picture) {
    const std::vector<std::uint8_t> bytes = encodePng(picture);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

} // namespace kvadron::tilesheet
