// Matches at every short distance and length, where the unpacker copies them in 8-byte steps
// (with room to spare after them) and where it copies them exactly (at the member's end, and
// cut off by it).
#include "formats/ArchiveCrc.h"
#include "player/CYmDecruncher.h"
#include "tests/support/LhaTestSupport.h"
#include "tests/support/SampleData.h"
#include "tools/lhapack/BitWriter.h"
#include "tools/lhapack/BlockWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kvadron::lhatest {
namespace {

using lhapack::Token;

// Where the match stands in the member.
enum class Place { RoomAfter, AtTheEnd, CutByTheEnd };

struct Member {
    std::vector<Token> Tokens;
    std::vector<std::uint8_t> Bytes; // what the tokens stand for
};

// `distance` literals, the match, then 300 literals or none.
Member memberWithMatch(int distance, int length, Place place) {
    Member m;
    const std::vector<std::uint8_t> literals =
        randomBytes(static_cast<std::size_t>(distance) + 300, static_cast<std::uint32_t>(distance));
    const auto literal = [&m](std::uint8_t byte) {
        m.Tokens.push_back({0, byte});
        m.Bytes.push_back(byte);
    };
    for (int i = 0; i < distance; ++i) {
        literal(literals[static_cast<std::size_t>(i)]);
    }
    m.Tokens.push_back({static_cast<std::uint16_t>(length), static_cast<std::uint16_t>(distance)});
    for (int i = 0; i < length; ++i) {
        m.Bytes.push_back(m.Bytes[m.Bytes.size() - static_cast<std::size_t>(distance)]);
    }
    if (place == Place::RoomAfter) {
        for (int i = 0; i < 300; ++i) {
            literal(literals[static_cast<std::size_t>(distance + i)]);
        }
    }
    return m;
}

TEST(MatchCopy, EveryShortDistanceAndLengthWherever) {
    const auto decruncher = std::make_unique<CYmDecruncher>();
    for (const int distance : {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 15, 16, 17, 31, 100, 8192}) {
        for (const int length : {3, 4, 7, 8, 9, 15, 16, 17, 100, 255, 256}) {
            for (const Place place : {Place::RoomAfter, Place::AtTheEnd, Place::CutByTheEnd}) {
                SCOPED_TRACE("distance " + std::to_string(distance) + ", length " +
                             std::to_string(length) + ", place " +
                             std::to_string(static_cast<int>(place)));
                Member m = memberWithMatch(distance, length, place);
                if (place == Place::CutByTheEnd) {
                    m.Bytes.resize(m.Bytes.size() - static_cast<std::size_t>(length / 2 + 1));
                }
                lhapack::BitWriter out;
                lhapack::writeBlock(out, m.Tokens);
                const std::vector<std::uint8_t> archive =
                    archiveOfStream(out.finish(), static_cast<std::uint32_t>(m.Bytes.size()),
                                    archiveCrc16(m.Bytes));
                ASSERT_TRUE(decruncher->Unpack(std::span<const std::uint8_t>(archive)));
                const auto bytes = decruncher->unpackedBytes();
                ASSERT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), m.Bytes);
            }
        }
    }
}

} // namespace
} // namespace kvadron::lhatest
