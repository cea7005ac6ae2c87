// The icons' PNG writer: its checksums against published values, and its files taken apart
// chunk by chunk and stored block by block, as a reader does.
#include "tools/tilesheet/PngFile.h"
#include "tools/tilesheet/PngChecksums.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvadron::tilesheet {
namespace {

// Checks the PNG writer by reading its output back in layers: chunksOf splits the file into
// chunks, unstore takes the zlib stream out of the image data, and the pixel test compares the
// resulting rows with the picture. Both readers use crc32 and adler32 from the code under test, so
// the known checksum values tested first are what anchors the later checks. The readers record
// failures and carry on, and they leave their loops when a length points past the end.
std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

struct ChecksumCase {
    std::vector<std::uint8_t> Bytes;
    std::uint32_t Crc;
    std::uint32_t Adler;
};

// The empty input pins the starting values, 0 for the CRC and 1 for Adler-32.
TEST(PngChecksums, MatchPublishedValues) {
    const std::vector<ChecksumCase> cases{
        {{}, 0x00000000U, 0x00000001U},
        {bytesOf("123456789"), 0xCBF43926U, 0x091E01DEU},
        {bytesOf("Wikipedia"), 0xADAAC02EU, 0x11E60398U},
        {bytesOf("IEND"), 0xAE426082U, 0x02D70121U},
        // Long enough that both Adler-32 sums wrap their modulus many times.
        {std::vector<std::uint8_t>(100000, 0xFF), 0x68C6CEC4U, 0x149A302CU},
    };
    for (const ChecksumCase& c : cases) {
        EXPECT_EQ(crc32(c.Bytes), c.Crc) << c.Bytes.size() << " bytes";
        EXPECT_EQ(adler32(c.Bytes), c.Adler) << c.Bytes.size() << " bytes";
    }
}

TEST(PngChecksums, CrcContinuesOverPieces) {
    const auto whole = bytesOf("123456789");
    const std::span<const std::uint8_t> all(whole);
    // The second argument is the finished CRC of the bytes before: "1234" first, then "56789"
    // continuing from it.
    EXPECT_EQ(crc32(all.subspan(4), crc32(all.first(4))), crc32(all));
}

std::uint32_t bigEndian32(std::span<const std::uint8_t> at) {
    // The casts come before the shifts because a byte of 0x80 or more, promoted to int, would not
    // fit when shifted by 24.
    return static_cast<std::uint32_t>(at[0]) << 24 | static_cast<std::uint32_t>(at[1]) << 16 |
           static_cast<std::uint32_t>(at[2]) << 8 | at[3];
}

struct Chunk {
    std::string Type;
    std::vector<std::uint8_t> Data;
};

// Splits a PNG into its chunks, checking the signature, each length and each CRC.
std::vector<Chunk> chunksOf(const std::vector<std::uint8_t>& png) {
    const std::vector<std::uint8_t> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png.begin()));
    std::vector<Chunk> chunks;
    const std::span<const std::uint8_t> all(png);
    std::size_t at = signature.size();
    // 12 bytes is the smallest chunk: length, type and CRC of 4 bytes each, with no data, as in
    // IEND.
    while (at + 12 <= png.size()) {
        const std::uint32_t length = bigEndian32(all.subspan(at));
        // Checked before the spans are cut, which must stay within the file. ASSERT macros only
        // work in functions returning void, hence the recorded failure and the break.
        if (at + 12 + length > png.size()) {
            ADD_FAILURE() << "chunk runs past the end";
            break;
        }
        // The CRC covers the type and the data but not the length field.
        const auto typeAndData = all.subspan(at + 4, 4 + length);
        EXPECT_EQ(bigEndian32(all.subspan(at + 8 + length)), crc32(typeAndData));
        chunks.push_back({std::string(typeAndData.begin(), typeAndData.begin() + 4),
                          {typeAndData.begin() + 4, typeAndData.end()}});
        at += 12 + length;
    }
    // Fewer than 12 leftover bytes end the loop quietly; this catches them.
    EXPECT_EQ(at, png.size());
    return chunks;
}

// Undoes the zlib stream of stored blocks, checking each block's header and the Adler-32.
std::vector<std::uint8_t> unstore(const std::vector<std::uint8_t>& zlib, int& blocks) {
    // Two header bytes and the four of the Adler-32 are the least a stream can have.
    EXPECT_GE(zlib.size(), 2U + 4U);
    // The two header bytes, read as one big-endian number, must be a multiple of 31: 0x7801 is
    // 30721 = 31 x 991.
    EXPECT_EQ((zlib[0] << 8 | zlib[1]) % 31, 0);
    EXPECT_EQ(zlib[0] & 0x0F, 8) << "deflate";
    std::vector<std::uint8_t> data;
    std::size_t at = 2;
    bool final = false;
    blocks = 0;
    while (!final && at + 5 <= zlib.size()) {
        final = (zlib[at] & 1) != 0;
        // Bit 0 marks the last block and the next two bits give the type, 0 for stored. The rest
        // is padding, as a stored block's lengths start on a byte boundary.
        EXPECT_EQ(zlib[at] >> 1, 0) << "a stored block";
        // Deflate stores these lengths low byte first, unlike the big-endian fields of PNG; the
        // second is the complement of the first.
        const unsigned length = zlib[at + 1] | zlib[at + 2] << 8;
        const unsigned notLength = zlib[at + 3] | zlib[at + 4] << 8;
        EXPECT_EQ(length ^ notLength, 0xFFFFU);
        at += 5;
        if (at + length > zlib.size()) {
            ADD_FAILURE() << "block runs past the end";
            break;
        }
        data.insert(data.end(), zlib.begin() + static_cast<std::ptrdiff_t>(at),
                    zlib.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
        ++blocks;
    }
    // The loop also ends when data runs out, so the last block must really have been seen.
    EXPECT_TRUE(final);
    EXPECT_EQ(at + 4, zlib.size());
    // Keeps the read of the trailer inside the stream when the size check above has failed.
    if (at + 4 == zlib.size()) {
        EXPECT_EQ(bigEndian32(std::span(zlib).subspan(at)), adler32(data));
    }
    return data;
}

struct PictureCase {
    int Width;
    int Height;
    int StoredBlocks;
};

TEST(PngFile, EncodesEveryPixelInStoredBlocks) {
    // One pixel; the biggest picture that fits one block (87 rows of 1 + 3 x 250 bytes = 65337);
    // one that needs several.
    const std::vector<PictureCase> cases{{1, 1, 1}, {250, 87, 1}, {256, 256, 4}};
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Width) + " x " + std::to_string(c.Height));
        Picture picture(c.Width, c.Height);
        for (int y = 0; y < c.Height; ++y) {
            for (int x = 0; x < c.Width; ++x) {
                // Coordinates stay below 256, so no two pixels of a picture share a colour, and
                // swapped axes or misplaced rows show up.
                picture.at(x, y) = {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                    static_cast<std::uint8_t>(x ^ y)};
            }
        }
        const std::vector<Chunk> chunks = chunksOf(encodePng(picture));
        // Indexing the chunks below depends on this count, and all image data is expected in a
        // single IDAT.
        ASSERT_EQ(chunks.size(), 3U);
        EXPECT_EQ(chunks[0].Type, "IHDR");
        EXPECT_EQ(chunks[1].Type, "IDAT");
        EXPECT_EQ(chunks[2].Type, "IEND");
        EXPECT_TRUE(chunks[2].Data.empty());

        const std::vector<std::uint8_t>& header = chunks[0].Data;
        ASSERT_EQ(header.size(), 13U);
        EXPECT_EQ(bigEndian32(header), static_cast<std::uint32_t>(c.Width));
        EXPECT_EQ(bigEndian32(std::span(header).subspan(4)), static_cast<std::uint32_t>(c.Height));
        EXPECT_EQ(std::vector<std::uint8_t>(header.begin() + 8, header.end()),
                  (std::vector<std::uint8_t>{8, 2, 0, 0, 0}))
            << "8-bit RGB, deflate, adaptive filters, not interlaced";

        int blocks = 0;
        const std::vector<std::uint8_t> rows = unstore(chunks[1].Data, blocks);
        EXPECT_EQ(blocks, c.StoredBlocks);
        // Each row starts with one filter byte, then 3 bytes per pixel: 751 for a width of 250.
        const std::size_t rowBytes = 1 + 3 * static_cast<std::size_t>(c.Width);
        ASSERT_EQ(rows.size(), rowBytes * static_cast<std::size_t>(c.Height));
        for (int y = 0; y < c.Height; ++y) {
            const std::size_t row = rowBytes * static_cast<std::size_t>(y);
            ASSERT_EQ(rows[row], 0) << "filter none, row " << y;
            for (int x = 0; x < c.Width; ++x) {
                const std::size_t at = row + 1 + 3 * static_cast<std::size_t>(x);
                const Rgb& pixel = picture.at(x, y);
                ASSERT_EQ((Rgb{rows[at], rows[at + 1], rows[at + 2]}), pixel) << x << ", " << y;
            }
        }
    }
}

// The folder does not exist, so the file cannot be opened; the failure must come back as false.
TEST(PngFile, ReportsAFileThatCannotBeWritten) {
    EXPECT_FALSE(writePng("/nonexistent-folder/icon.png", Picture(2, 2)));
}

} // namespace
} // namespace kvadron::tilesheet
