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
#include <vector>

namespace kvadron::lhatest {
namespace {

using Refusal = CYmDecruncher::Refusal;

void putLe32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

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
        EXPECT_EQ(decruncher->unpacked(), earlierBlock);
        const auto bytes = decruncher->unpackedBytes();
        EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), earlier);
        EXPECT_EQ(openFileCount(), filesOpen);
    }

    void expectNoBlock() const {
        EXPECT_EQ(decruncher->unpacked(), nullptr);
        EXPECT_TRUE(decruncher->unpackedBytes().empty());
        EXPECT_EQ(openFileCount(), filesOpen);
    }

    TempDir dir;
    std::unique_ptr<CYmDecruncher> decruncher = std::make_unique<CYmDecruncher>();
    const std::vector<std::uint8_t> earlier = ymLikeSong(200);
    const std::uint8_t* earlierBlock = nullptr;
    std::size_t filesOpen = 0;
};

TEST_F(UnpackRefusals, MissingFileChangesNothing) {
    EXPECT_FALSE(decruncher->Unpack(dir.path("no-such-file.ym")));
    EXPECT_EQ(decruncher->refusal(), Refusal::Missing);
    expectEarlierKept();
}

struct HeaderCase {
    std::string name;
    std::function<std::vector<std::uint8_t>()> file;
    Refusal refusal;
};

std::vector<HeaderCase> headerCases() {
    const auto archive = [] { return lhapack::packLh5Archive(proseText(4000), "text.txt"); };
    return {
        {"PlainYmSong", [] { return ymLikeSong(100); }, Refusal::OtherMethod},
        {"OtherMethod",
         [archive] {
             auto bytes = archive();
             bytes[5] = '6';
             return bytes;
         },
         Refusal::OtherMethod},
        {"HeaderLevelThree",
         [archive] {
             auto bytes = archive();
             bytes[20] = 3;
             return bytes;
         },
         Refusal::BadHeader},
        {"HeaderTooShortForNameAndCrc",
         [archive] {
             auto bytes = archive();
             bytes[0] = 22;
             return bytes;
         },
         Refusal::BadHeader},
        {"ExtendedHeadersPastPackedSize",
         [archive] {
             // Level 1 whose first extended header claims more than the packed size.
             auto bytes = archive();
             bytes[20] = 1;
             bytes[0] = static_cast<std::uint8_t>(bytes[0] + 2);
             const std::size_t end = bytes[0] + 2u;
             bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(end) - 2, {0xFF, 0x7F});
             return bytes;
         },
         Refusal::BadHeader},
        {"NegativePackedSize",
         [archive] {
             auto bytes = archive();
             putLe32(bytes, 7, 0x80000000u);
             return bytes;
         },
         Refusal::BadHeader},
        {"NegativeUnpackedSize",
         [archive] {
             auto bytes = archive();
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
             putLe32(bytes, 7, 0x7FFFFFF0u);
             putLe32(bytes, 11, 200u << 20);
             return bytes;
         },
         Refusal::TooLarge},
    };
}

class HeaderRefusals : public UnpackRefusals, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(HeaderRefusals, RefuseBeforeAllocatingAndKeepTheEarlierSong) {
    EXPECT_FALSE(decruncher->Unpack(dir.write("refused.lzh", GetParam().file())));
    EXPECT_EQ(decruncher->refusal(), GetParam().refusal);
    EXPECT_FALSE(decruncher->failed());
    expectEarlierKept();
}

INSTANTIATE_TEST_SUITE_P(Headers, HeaderRefusals, ::testing::ValuesIn(headerCases()),
                         [](const auto& param) { return param.param.name; });

TEST_F(UnpackRefusals, FileShorterThanTheHeaderThrows) {
    const std::vector<std::uint8_t> tenBytes(10, 0x20);
    EXPECT_THROW(decruncher->Unpack(dir.write("short.lzh", tenBytes)), InOutError);
    expectEarlierKept();
}

TEST_F(UnpackRefusals, FolderInsteadOfFileThrows) {
    EXPECT_THROW(decruncher->Unpack(dir.path("")), InOutError);
    expectEarlierKept();
}

TEST_F(UnpackRefusals, EmptyMemberSucceedsWithNoBlock) {
    EXPECT_TRUE(decruncher->Unpack(dir.write("empty.lzh", packed({}))));
    EXPECT_EQ(decruncher->unpackedSize(), 0);
    expectNoBlock();
}

TEST_F(UnpackRefusals, CrcMismatchIsAFailedDecode) {
    auto bytes = packed(proseText(4000));
    bytes[bytes[0]] ^= 0x01; // the CRC's low byte, just before the packed data
    EXPECT_FALSE(decruncher->Unpack(dir.write("crc.lzh", bytes)));
    EXPECT_EQ(decruncher->refusal(), Refusal::CrcMismatch);
    EXPECT_TRUE(decruncher->failed());
    expectNoBlock();
}

TEST_F(UnpackRefusals, TruncatedArchivesNeverPassForWhole) {
    const std::vector<std::uint8_t> data = proseText(20000);
    const std::vector<std::uint8_t> whole = packed(data);
    for (std::size_t size = 0; size < whole.size(); size += size < 64 ? 1 : 97) {
        const std::vector<std::uint8_t> cut(whole.begin(),
                                            whole.begin() + static_cast<std::ptrdiff_t>(size));
        const std::string file = dir.write("cut.lzh", cut);
        if (size < CYmDecruncher::HeaderSize) {
            EXPECT_THROW(decruncher->Unpack(file), InOutError) << size;
            continue;
        }
        EXPECT_FALSE(decruncher->Unpack(file)) << size;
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
    for (std::size_t at = dataStart; at + 1 < whole.size(); ++at) {
        std::vector<std::uint8_t> damaged = whole;
        damaged[at] ^= static_cast<std::uint8_t>(1u << (at % 8));
        if (decruncher->Unpack(dir.write("damaged.lzh", damaged))) {
            const auto bytes = decruncher->unpackedBytes();
            EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), data) << at;
        } else {
            EXPECT_EQ(decruncher->unpacked(), nullptr) << at;
        }
    }
    EXPECT_EQ(openFileCount(), filesOpen);
}

} // namespace
} // namespace kvadron::lhatest
