// What Unpack refuses, what it throws for, and what it keeps: a refusal before the allocation
// leaves the earlier song in place; a failed decode leaves no block; the file is always closed.
#include "platform/text/FileErrors.h"
#include "player/CYmDecruncher.h"
#include "tests/lha/LhaTestSupport.h"
#include "tests/lha/SampleData.h"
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

namespace lf = lhaformat;

// Overwrites width bytes from at, lowest byte first: 0x80000000 with width 4 becomes 00 00 00 80.
// The bytes must already exist, since indexing does not grow the vector, and width must not exceed
// 4, the size of value.
void putLe(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

void putLe32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    putLe(bytes, at, value, 4);
}

std::vector<std::uint8_t> fixture(const std::string& name) {
    return readFile(std::string(KVADRON_LHA_FIXTURES) + "/" + name);
}

// The level-3 fixture with one little-endian field set to a value.
std::function<std::vector<std::uint8_t>()> level3With(std::size_t at, std::uint32_t value,
                                                      int width = 4) {
    // The arguments are captured by value because the function runs long after level3With has
    // returned. Each call reads the fixture afresh, so no case sees another's change.
    return [at, value, width] {
        auto bytes = fixture("level3.lzh");
        putLe(bytes, at, value, width);
        return bytes;
    };
}

// Where the level-3 fixture's first extended header (the name) ends with the next one's size.
std::size_t level3SecondExtendedSizeAt() {
    // The size stored in the first extended header counts the next-size field at its end, so
    // stepping back by that field's width gives where it starts. Only the low byte of the size is
    // read, which holds while that header is shorter than 256 bytes. This runs while the case list
    // is being built, so the fixture must be readable before the first test starts.
    const auto bytes = fixture("level3.lzh");
    return lf::Level3MinSize + bytes[lf::Level3FirstExtendedSizeAt] - lf::Level3ExtendedSizeWidth;
}

// Unpacks a good song before each test, so that a test can tell a refusal, which keeps that song,
// from a failed decode, which drops it. The two expect helpers stand for these outcomes, and both
// compare the open-file count with the one taken at the end of SetUp.
class UnpackRefusals : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(decruncher->Unpack(dir.write("earlier.lzh", packed(earlier))));
        earlierBlock = decruncher->unpacked();
        filesOpen = openFileCount();
    }

    static std::vector<std::uint8_t> packed(const std::vector<std::uint8_t>& data) {
        return lhapack::packLh5Archive(data, "song.ym");
    }

    void expectEarlierKept() const {
        // The address is compared as well as the bytes, so an equal copy in a new block elsewhere
        // does not pass for the earlier one.
        EXPECT_EQ(decruncher->unpacked(), earlierBlock);
        const auto bytes = decruncher->unpackedBytes();
        EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), earlier);
        EXPECT_EQ(openFileCount(), filesOpen);
    }

    // Holds after a failed decode and after an empty member: in both cases the earlier song is
    // gone as well.
    void expectNoBlock() const {
        EXPECT_EQ(decruncher->unpacked(), nullptr);
        EXPECT_TRUE(decruncher->unpackedBytes().empty());
        EXPECT_EQ(openFileCount(), filesOpen);
    }

    TempDir dir;
    std::unique_ptr<CYmDecruncher> decruncher = std::make_unique<CYmDecruncher>();
    const std::vector<std::uint8_t> earlier = ymLikeSong(200);
    // The block belongs to decruncher. This pointer is for comparing only, as it dangles once the
    // block is released.
    const std::uint8_t* earlierBlock = nullptr;
    std::size_t filesOpen = 0;
};

TEST_F(UnpackRefusals, MissingFileChangesNothing) {
    // dir.path only builds the name and creates nothing. A missing file is reported by the return
    // value, whereas a folder or a file that is too short throws InOutError.
    EXPECT_FALSE(decruncher->Unpack(dir.path("no-such-file.ym")));
    EXPECT_EQ(decruncher->refusal(), Refusal::Missing);
    expectEarlierKept();
}

struct HeaderCase {
    std::string name;
    // Builds the contents when the test runs, so both tests over the same case start from fresh
    // bytes.
    std::function<std::vector<std::uint8_t>()> file;
    Refusal refusal;
};

std::vector<HeaderCase> headerCases() {
    // Rows copy this lambda instead of referring to it, because they outlive the function.
    const auto archive = [] { return lhapack::packLh5Archive(proseText(4000), "text.txt"); };
    return {
        {"PlainYmSong", [] { return ymLikeSong(100); }, Refusal::OtherMethod},
        {"OtherMethod",
         [archive] {
             auto bytes = archive();
             // The method id takes bytes 2 to 6, so this turns -lh5- into -lh6-.
             bytes[5] = '6';
             return bytes;
         },
         Refusal::OtherMethod},
        {"HeaderLevelThree",
         [archive] {
             // A level-0 header marked level 3: its first two bytes are no word size of 4.
             auto bytes = archive();
             bytes[20] = 3;
             return bytes;
         },
         Refusal::BadHeader},
        {"HeaderTooShortForNameAndCrc",
         [archive] {
             auto bytes = archive();
             // The size byte leaves out the header's first two bytes, so 22 ends the header at
             // offset 24. The 22 fixed bytes and the two CRC bytes fill that, with nothing left
             // for the name.
             bytes[0] = 22;
             return bytes;
         },
         Refusal::BadHeader},
        {"ExtendedHeadersPastPackedSize",
         [archive] {
             // Level 1 whose first extended header claims more than the packed size.
             auto bytes = archive();
             bytes[20] = 1;
             // The size byte must grow before end is worked out: end - 2 is then the place where
             // the old header stopped, and the two inserted bytes become the last of the longer
             // header. FF 7F reads as 32767, far more than 4000 bytes of prose take when packed.
             bytes[0] = static_cast<std::uint8_t>(bytes[0] + 2);
             const std::size_t end = bytes[0] + 2u;
             bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(end) - 2, {0xFF, 0x7F});
             return bytes;
         },
         Refusal::BadHeader},
        {"NegativePackedSize",
         [archive] {
             auto bytes = archive();
             // As a signed 32-bit number this is the lowest possible value. A negative packed size
             // counts as a bad header, while a negative unpacked size, in the next case, counts as
             // too large.
             putLe32(bytes, 7, 0x80000000u);
             return bytes;
         },
         Refusal::BadHeader},
        {"NegativeUnpackedSize",
         [archive] {
             auto bytes = archive();
             // Read as signed, this is -16.
             putLe32(bytes, 11, 0xFFFFFFF0u);
             return bytes;
         },
         Refusal::TooLarge},
        {"SizeNoSmallFileCanHold",
         [archive] {
             // 2 GB claimed by a file of some 2 KB: refused before anything is allocated.
             auto bytes = archive();
             putLe32(bytes, 11, 0x7FFFFFF0u);
             return bytes;
         },
         Refusal::TooLarge},
        {"SizeBeyondTheBytesReallyThere",
         [archive] {
             // The packed size may claim more than the file has; the bound uses the file.
             auto bytes = archive();
             // On paper almost 2 GB of packed data could well hold the 209715200 bytes claimed
             // below, so only a bound taken from the real file length refuses this.
             putLe32(bytes, 7, 0x7FFFFFF0u);
             putLe32(bytes, 11, 200u << 20);
             return bytes;
         },
         Refusal::TooLarge},
        {"UnknownHeaderLevel",
         [archive] {
             auto bytes = archive();
             bytes[lf::LevelAt] = 4;
             return bytes;
         },
         Refusal::BadHeader},
        {"Level3WordSizeNotFour", level3With(lf::WordSizeAt, 2, 2), Refusal::BadHeader},
        {"Level3HeaderLengthZero", level3With(lf::Level3LengthAt, 0), Refusal::BadHeader},
        {"Level3HeaderLengthBelowItsBase", level3With(lf::Level3LengthAt, lf::Level3MinSize - 1),
         Refusal::BadHeader},
        {"Level3HeaderLengthPastTheEnd", level3With(lf::Level3LengthAt, 4096), Refusal::BadHeader},
        {"Level3HeaderLengthHuge", level3With(lf::Level3LengthAt, 0xFFFFFFFFu), Refusal::BadHeader},
        {"Level3ExtendedHeaderSmallerThanItsFields",
         level3With(lf::Level3FirstExtendedSizeAt, lf::Level3ExtendedMinSize - 1),
         Refusal::BadHeader},
        {"Level3ExtendedHeaderPastTheHeaderLength", level3With(lf::Level3FirstExtendedSizeAt, 4096),
         Refusal::BadHeader},
        {"Level3ExtendedHeaderHuge", level3With(lf::Level3FirstExtendedSizeAt, 0xFFFFFFFFu),
         Refusal::BadHeader},
        {"Level3SecondExtendedHeaderHuge", level3With(level3SecondExtendedSizeAt(), 0xFFFFFFF0u),
         Refusal::BadHeader},
        {"Level3CutInsideTheExtendedHeaders",
         [] {
             auto bytes = fixture("level3.lzh");
             // The base header and eight more bytes remain, so the header length it states runs
             // past the end of the data.
             bytes.resize(lf::Level3MinSize + 8);
             return bytes;
         },
         Refusal::BadHeader},
        {"Level3SizeNoSmallArchiveCanHold", level3With(lf::OriginalSizeAt, 0x7FFFFFF0u),
         Refusal::TooLarge},
    };
}

// Runs every case twice, from a file and from memory, and expects the same refusal. failed() must
// stay false: that is what sets a refusal apart from a decode that was started and went wrong.
class HeaderRefusals : public UnpackRefusals, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(HeaderRefusals, RefuseBeforeAllocatingAndKeepTheEarlierSong) {
    EXPECT_FALSE(decruncher->Unpack(dir.write("refused.lzh", GetParam().file())));
    EXPECT_EQ(decruncher->refusal(), GetParam().refusal);
    EXPECT_FALSE(decruncher->failed());
    expectEarlierKept();
}

TEST_P(HeaderRefusals, RefuseTheSameFromMemory) {
    EXPECT_FALSE(decruncher->Unpack(GetParam().file()));
    EXPECT_EQ(decruncher->refusal(), GetParam().refusal);
    EXPECT_FALSE(decruncher->failed());
    expectEarlierKept();
}

// The row's name becomes part of the test's name, so gtest needs it to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Headers, HeaderRefusals, ::testing::ValuesIn(headerCases()),
                         [](const auto& param) { return param.param.name; });

TEST_F(UnpackRefusals, FileShorterThanTheHeaderThrows) {
    const std::vector<std::uint8_t> tenBytes(10, 0x20);
    EXPECT_THROW(decruncher->Unpack(dir.write("short.lzh", tenBytes)), InOutError);
    expectEarlierKept();
}

// The same ten bytes throw InOutError when they come from a file; given in memory they are refused
// as a bad header.
TEST_F(UnpackRefusals, ArchiveInMemoryShorterThanTheHeaderIsRefused) {
    const std::vector<std::uint8_t> tenBytes(10, 0x20);
    EXPECT_FALSE(decruncher->Unpack(tenBytes));
    EXPECT_EQ(decruncher->refusal(), Refusal::BadHeader);
    expectEarlierKept();
}

// The OS-9/68k length goes with the system id 'K' alone: a header whose length does not match
// its id puts the data two bytes off, and the member fails as it does in lhasa.
TEST_F(UnpackRefusals, Os9LengthFollowsTheSystemId) {
    // Each fixture gets an id that does not fit its length: the plain one is marked as OS-9/68k
    // and the OS-9/68k one is not.
    for (const auto& [name, systemId] : {std::pair{"level2.lzh", 'K'}, {"level2_os9.lzh", 'U'}}) {
        auto bytes = fixture(name);
        bytes[lf::OsIdAt] = static_cast<std::uint8_t>(systemId);
        EXPECT_FALSE(decruncher->Unpack(bytes)) << name;
        EXPECT_EQ(decruncher->unpacked(), nullptr) << name;
    }
}

TEST_F(UnpackRefusals, FolderInsteadOfFileThrows) {
    // An empty name gives the path of the temporary folder itself.
    EXPECT_THROW(decruncher->Unpack(dir.path("")), InOutError);
    expectEarlierKept();
}

TEST_F(UnpackRefusals, EmptyMemberSucceedsWithNoBlock) {
    // Success with a null block: unpacked() being null does not by itself mean failure, so callers
    // have to look at the result of Unpack.
    EXPECT_TRUE(decruncher->Unpack(dir.write("empty.lzh", packed({}))));
    EXPECT_EQ(decruncher->unpackedSize(), 0);
    expectNoBlock();
}

TEST_F(UnpackRefusals, CrcMismatchIsAFailedDecode) {
    auto bytes = packed(proseText(4000));
    // The header ends at bytes[0] + 2 and the CRC is its last two bytes, so the CRC starts at
    // bytes[0]. The packed data stays intact, which leaves the CRC as the only thing that can be
    // wrong.
    bytes[bytes[0]] ^= 0x01; // the CRC's low byte, just before the packed data
    EXPECT_FALSE(decruncher->Unpack(dir.write("crc.lzh", bytes)));
    EXPECT_EQ(decruncher->refusal(), Refusal::CrcMismatch);
    EXPECT_TRUE(decruncher->failed());
    expectNoBlock();
}

TEST_F(UnpackRefusals, TruncatedArchivesNeverPassForWhole) {
    const std::vector<std::uint8_t> data = proseText(20000);
    const std::vector<std::uint8_t> whole = packed(data);
    // Every length below 64 is tried, to cut the header at each of its bytes, and then every 97th.
    // The steps must not land on whole.size() - 1: that cut loses only the end mark, and the
    // member would rightly unpack, as checked after the loop.
    for (std::size_t size = 0; size < whole.size(); size += size < 64 ? 1 : 97) {
        const std::vector<std::uint8_t> cut(whole.begin(),
                                            whole.begin() + static_cast<std::ptrdiff_t>(size));
        const std::string file = dir.write("cut.lzh", cut);
        if (size < CYmDecruncher::HeaderSize) {
            EXPECT_THROW(decruncher->Unpack(file), InOutError) << size;
            continue;
        }
        EXPECT_FALSE(decruncher->Unpack(file)) << size;
        // A cut archive may be refused on its header, which keeps the earlier block, or fail while
        // decoding, which must leave none. Only the second case is checked for a null block.
        if (decruncher->failed()) {
            EXPECT_EQ(decruncher->unpacked(), nullptr) << size;
        }
    }
    // The archive's end mark is not part of the member.
    const std::vector<std::uint8_t> noEndMark(whole.begin(), whole.end() - 1);
    EXPECT_TRUE(decruncher->Unpack(dir.write("cut.lzh", noEndMark)));
    EXPECT_EQ(openFileCount(), filesOpen);
}

TEST_F(UnpackRefusals, DamagedBytesNeverUnpackToOtherData) {
    const std::vector<std::uint8_t> data = ymLikeSong(400);
    const std::vector<std::uint8_t> whole = packed(data);
    const std::size_t dataStart = whole[0] + 2u;
    // The bound leaves out the last byte, the end mark, because it is no part of the member.
    for (std::size_t at = dataStart; at + 1 < whole.size(); ++at) {
        std::vector<std::uint8_t> damaged = whole;
        // Flips one bit, chosen by the offset so that all eight positions get their turn: at
        // offset 43 it is bit 3, the mask 0x08.
        damaged[at] ^= static_cast<std::uint8_t>(1u << (at % 8));
        // Success is allowed, since a flipped bit need not affect the output, but then the bytes
        // must be exactly the song's.
        if (decruncher->Unpack(dir.write("damaged.lzh", damaged))) {
            const auto bytes = decruncher->unpackedBytes();
            EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), data) << at;
        } else {
            // The header is untouched, so a false result comes from the decode, and not even the
            // block of an earlier pass may remain.
            EXPECT_EQ(decruncher->unpacked(), nullptr) << at;
        }
    }
    EXPECT_EQ(openFileCount(), filesOpen);
}

} // namespace
} // namespace kvadron::lhatest
