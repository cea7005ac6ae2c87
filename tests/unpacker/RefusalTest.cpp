// What Unpack refuses, what it throws for, and what it keeps: a refusal before the allocation
// leaves the earlier song in place; a failed decode leaves no block; the file is always closed.
#include "platform/text/FileErrors.h"
#include "player/CYmDecruncher.h"
#include "tests/support/FileBytes.h"
#include "tests/support/LhaTestSupport.h"
#include "tests/support/SampleData.h"
#include "tests/support/TempFolder.h"
#include "tools/lhapack/LhaPack.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kvadron::lhatest {
namespace {

using Refusal = CYmDecruncher::Refusal;

using Bytes = std::vector<std::uint8_t>;

void putLe(Bytes& bytes, std::size_t at, std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

Bytes fixture(const std::string& name) {
    return testing::readByteVector(std::string(KVADRON_LHA_FIXTURES) + "/" + name);
}

class UnpackRefusals : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Decruncher->Unpack(Dir.write("earlier.lzh", packed(Earlier))));
        EarlierBlock = Decruncher->unpacked();
        FilesOpen = openFileCount();
    }

    static std::vector<std::uint8_t> packed(const std::vector<std::uint8_t>& data) {
        return lhapack::packLh5Archive(data, "song.ym");
    }

    void expectEarlierKept() const {
        EXPECT_EQ(Decruncher->unpacked(), EarlierBlock);
        const auto bytes = Decruncher->unpackedBytes();
        EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), Earlier);
        EXPECT_EQ(openFileCount(), FilesOpen);
    }

    void expectNoBlock() const {
        EXPECT_EQ(Decruncher->unpacked(), nullptr);
        EXPECT_TRUE(Decruncher->unpackedBytes().empty());
        EXPECT_EQ(openFileCount(), FilesOpen);
    }

    testing::TempFolder Dir;
    std::unique_ptr<CYmDecruncher> Decruncher = std::make_unique<CYmDecruncher>();
    const std::vector<std::uint8_t> Earlier = ymLikeSong(200);
    const std::uint8_t* EarlierBlock = nullptr;
    std::size_t FilesOpen = 0;
};

TEST_F(UnpackRefusals, MissingFileChangesNothing) {
    EXPECT_FALSE(Decruncher->Unpack(Dir / "no-such-file.ym"));
    EXPECT_EQ(Decruncher->refusal(), Refusal::Missing);
    expectEarlierKept();
}

// What a refused file is made from before its damage.
enum class Start {
    PlainSong,     // an unpacked YM song, no archive at all
    PackedText,    // our packer's level-0 archive of some text
    Level3Fixture, // the hand-made level-3 archive
};

Bytes startingBytes(Start start) {
    switch (start) {
    case Start::PlainSong:
        return ymLikeSong(100);
    case Start::PackedText:
        return lhapack::packLh5Archive(proseText(4000), "text.txt");
    case Start::Level3Fixture:
        return fixture("level3.lzh");
    }
    return {};
}

using Damage = std::function<void(Bytes&)>;

constexpr auto Unchanged = [](Bytes&) {};

Damage setByte(std::size_t at, std::uint8_t value) {
    return [at, value](Bytes& bytes) { bytes[at] = value; };
}

// One little-endian field set to a value.
Damage setLe(std::size_t at, std::uint32_t value, int width = 4) {
    return [at, value, width](Bytes& bytes) { putLe(bytes, at, value, width); };
}

struct HeaderCase {
    std::string Name;
    Start StartsAt;
    Damage Broken;
    Refusal ExpectedRefusal;
};

std::vector<HeaderCase> headerCases() {
    using enum Start;
    return {
        {"PlainYmSong", PlainSong, Unchanged, Refusal::OtherMethod},
        {"OtherMethod", PackedText, setByte(5, '6'), Refusal::OtherMethod},
        // A level-0 header marked level 3: its first two bytes are no word size of 4.
        {"HeaderLevelThree", PackedText, setByte(20, 3), Refusal::BadHeader},
        {"HeaderTooShortForNameAndCrc", PackedText, setByte(0, 22), Refusal::BadHeader},
        {"ExtendedHeadersPastPackedSize", PackedText,
         [](Bytes& bytes) {
             // Level 1 whose first extended header claims more than the packed size.
             bytes[20] = 1;
             bytes[0] = static_cast<std::uint8_t>(bytes[0] + 2);
             const std::size_t end = bytes[0] + 2u;
             bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(end) - 2, {0xFF, 0x7F});
         },
         Refusal::BadHeader},
        {"NegativePackedSize", PackedText, setLe(7, 0x80000000u), Refusal::BadHeader},
        {"NegativeUnpackedSize", PackedText, setLe(11, 0xFFFFFFF0u), Refusal::TooLarge},
        // 2 GB claimed by a file of some 2 KB: refused before anything is allocated.
        {"SizeNoSmallFileCanHold", PackedText, setLe(11, 0x7FFFFFF0u), Refusal::TooLarge},
        {"SizeBeyondTheBytesReallyThere", PackedText,
         [](Bytes& bytes) {
             // A packed size of 2 GB in a file of some 2 KB: refused by the file's own size,
             // before the packed data are read.
             putLe(bytes, 7, 0x7FFFFFF0u, 4);
             putLe(bytes, 11, 200u << 20, 4);
         },
         Refusal::Truncated},
        {"PackedDataOneByteBeyondTheFile", PackedText,
         [](Bytes& bytes) { bytes.resize(bytes.size() - 2); }, Refusal::Truncated},
        {"UnpackedSizeOverTheCap", PackedText,
         setLe(11, static_cast<std::uint32_t>(MaxUnpackedBytes + 1)), Refusal::TooLarge},
        {"UnknownHeaderLevel", PackedText, setByte(LevelAt, 4), Refusal::BadHeader},
        {"Level3WordSizeNotFour", Level3Fixture, setLe(WordSizeAt, 2, 2), Refusal::BadHeader},
        {"Level3HeaderLengthZero", Level3Fixture, setLe(Level3LengthAt, 0), Refusal::BadHeader},
        {"Level3HeaderLengthBelowItsBase", Level3Fixture, setLe(Level3LengthAt, Level3MinSize - 1),
         Refusal::BadHeader},
        {"Level3HeaderLengthPastTheEnd", Level3Fixture, setLe(Level3LengthAt, 4096),
         Refusal::BadHeader},
        {"Level3HeaderLengthHuge", Level3Fixture, setLe(Level3LengthAt, 0xFFFFFFFFu),
         Refusal::BadHeader},
        {"Level3ExtendedHeaderSmallerThanItsFields", Level3Fixture,
         setLe(Level3FirstExtendedSizeAt, Level3ExtendedMinSize - 1), Refusal::BadHeader},
        {"Level3ExtendedHeaderPastTheHeaderLength", Level3Fixture,
         setLe(Level3FirstExtendedSizeAt, 4096), Refusal::BadHeader},
        {"Level3ExtendedHeaderHuge", Level3Fixture, setLe(Level3FirstExtendedSizeAt, 0xFFFFFFFFu),
         Refusal::BadHeader},
        {"Level3SecondExtendedHeaderHuge", Level3Fixture,
         [](Bytes& bytes) {
             // The second extended header's size ends the first one (the name).
             const std::size_t at =
                 Level3MinSize + bytes[Level3FirstExtendedSizeAt] - Level3ExtendedSizeWidth;
             putLe(bytes, at, 0xFFFFFFF0u, 4);
         },
         Refusal::BadHeader},
        {"Level3CutInsideTheExtendedHeaders", Level3Fixture,
         [](Bytes& bytes) { bytes.resize(Level3MinSize + 8); }, Refusal::BadHeader},
        {"Level3SizeNoSmallArchiveCanHold", Level3Fixture, setLe(OriginalSizeAt, 0x7FFFFFF0u),
         Refusal::TooLarge},
    };
}

Bytes damaged(const HeaderCase& test) {
    Bytes bytes = startingBytes(test.StartsAt);
    test.Broken(bytes);
    return bytes;
}

class HeaderRefusals : public UnpackRefusals, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(HeaderRefusals, RefuseBeforeAllocatingAndKeepTheEarlierSong) {
    EXPECT_FALSE(Decruncher->Unpack(Dir.write("refused.lzh", damaged(GetParam()))));
    EXPECT_EQ(Decruncher->refusal(), GetParam().ExpectedRefusal);
    EXPECT_FALSE(Decruncher->failed());
    expectEarlierKept();
}

TEST_P(HeaderRefusals, RefuseTheSameFromMemory) {
    EXPECT_FALSE(Decruncher->Unpack(damaged(GetParam())));
    EXPECT_EQ(Decruncher->refusal(), GetParam().ExpectedRefusal);
    EXPECT_FALSE(Decruncher->failed());
    expectEarlierKept();
}

INSTANTIATE_TEST_SUITE_P(Headers, HeaderRefusals, ::testing::ValuesIn(headerCases()),
                         [](const auto& param) { return param.param.Name; });

TEST_F(UnpackRefusals, FileShorterThanTheHeaderThrows) {
    const std::vector<std::uint8_t> tenBytes(10, 0x20);
    EXPECT_THROW(Decruncher->Unpack(Dir.write("short.lzh", tenBytes)), InOutError);
    expectEarlierKept();
}

TEST_F(UnpackRefusals, ArchiveInMemoryShorterThanTheHeaderIsRefused) {
    const std::vector<std::uint8_t> tenBytes(10, 0x20);
    EXPECT_FALSE(Decruncher->Unpack(tenBytes));
    EXPECT_EQ(Decruncher->refusal(), Refusal::BadHeader);
    expectEarlierKept();
}

// The OS-9/68k length goes with the system id 'K' alone: a header whose length does not match
// its id puts the data two bytes off, and the member fails as it does in lhasa. Two bytes late,
// the packed data run past the archive's end and are refused before anything is decoded; two
// bytes early, they do not decode.
TEST_F(UnpackRefusals, Os9LengthFollowsTheSystemId) {
    struct Os9Case {
        const char* Name;
        char SystemId;
        Refusal Expected;
    };
    for (const auto& [name, systemId, expected] :
         {Os9Case{"level2.lzh", 'K', Refusal::Truncated},
          Os9Case{"level2_os9.lzh", 'U', Refusal::CorruptData}}) {
        auto bytes = fixture(name);
        bytes[OsIdAt] = static_cast<std::uint8_t>(systemId);
        EXPECT_FALSE(Decruncher->Unpack(bytes)) << name;
        EXPECT_EQ(Decruncher->refusal(), expected) << name;
        if (expected == Refusal::Truncated) {
            expectEarlierKept();
        } else {
            expectNoBlock();
        }
    }
}

TEST_F(UnpackRefusals, FolderInsteadOfFileThrows) {
    EXPECT_THROW(Decruncher->Unpack(Dir / ""), InOutError);
    expectEarlierKept();
}

TEST_F(UnpackRefusals, EmptyMemberSucceedsWithNoBlock) {
    EXPECT_TRUE(Decruncher->Unpack(Dir.write("empty.lzh", packed({}))));
    EXPECT_EQ(Decruncher->unpackedSize(), 0);
    expectNoBlock();
}

TEST_F(UnpackRefusals, CrcMismatchIsAFailedDecode) {
    auto bytes = packed(proseText(4000));
    bytes[bytes[0]] ^= 0x01; // the CRC's low byte, just before the packed data
    EXPECT_FALSE(Decruncher->Unpack(Dir.write("crc.lzh", bytes)));
    EXPECT_EQ(Decruncher->refusal(), Refusal::CrcMismatch);
    EXPECT_TRUE(Decruncher->failed());
    expectNoBlock();
}

TEST_F(UnpackRefusals, TruncatedArchivesNeverPassForWhole) {
    const std::vector<std::uint8_t> data = proseText(20000);
    const std::vector<std::uint8_t> whole = packed(data);
    for (std::size_t size = 0; size < whole.size(); size += size < 64 ? 1 : 97) {
        const std::vector<std::uint8_t> cut(whole.begin(),
                                            whole.begin() + static_cast<std::ptrdiff_t>(size));
        const std::string file = Dir.write("cut.lzh", cut);
        if (size < CYmDecruncher::HeaderSize) {
            EXPECT_THROW(Decruncher->Unpack(file), InOutError) << size;
            continue;
        }
        EXPECT_FALSE(Decruncher->Unpack(file)) << size;
        if (Decruncher->failed()) {
            EXPECT_EQ(Decruncher->unpacked(), nullptr) << size;
        }
    }
    // The archive's end mark is not part of the member.
    const std::vector<std::uint8_t> noEndMark(whole.begin(), whole.end() - 1);
    EXPECT_TRUE(Decruncher->Unpack(Dir.write("cut.lzh", noEndMark)));
    EXPECT_EQ(openFileCount(), FilesOpen);
}

TEST_F(UnpackRefusals, DamagedBytesNeverUnpackToOtherData) {
    const std::vector<std::uint8_t> data = ymLikeSong(400);
    const std::vector<std::uint8_t> whole = packed(data);
    const std::size_t dataStart = whole[0] + 2u;
    for (std::size_t at = dataStart; at + 1 < whole.size(); ++at) {
        std::vector<std::uint8_t> damaged = whole;
        damaged[at] ^= static_cast<std::uint8_t>(1u << (at % 8));
        if (Decruncher->Unpack(Dir.write("damaged.lzh", damaged))) {
            const auto bytes = Decruncher->unpackedBytes();
            EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), data) << at;
        } else {
            EXPECT_EQ(Decruncher->unpacked(), nullptr) << at;
        }
    }
    EXPECT_EQ(openFileCount(), FilesOpen);
}

// Where nothing is refused, the new song replaces the earlier one.
TEST(Unpack, ASecondUnpackReplacesTheFirstBlock) {
    testing::TempFolder dir;
    const auto first = proseText(5000);
    const auto second = ymLikeSong(300);
    const auto decruncher = std::make_unique<CYmDecruncher>();
    ASSERT_TRUE(decruncher->Unpack(dir.write("a.lzh", lhapack::packLh5Archive(first, "a"))));
    ASSERT_TRUE(decruncher->Unpack(dir.write("b.lzh", lhapack::packLh5Archive(second, "b"))));
    const auto bytes = decruncher->unpackedBytes();
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), second);
}

} // namespace
} // namespace kvadron::lhatest
