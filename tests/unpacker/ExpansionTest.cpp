// How far a member may expand: as far as its stream really takes it, up to the 256 MiB cap,
// with the block growing as it is filled. A header that claims far more than its data hold
// costs only what they decode, and is refused when they end.
#include "formats/ArchiveCrc.h"
#include "player/CYmDecruncher.h"
#include "tests/support/FileBytes.h"
#include "tests/support/LhaTestSupport.h"
#include "tests/support/SampleData.h"
#include "tools/lhapack/LhaPack.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kvadron::lhatest {
namespace {

using Refusal = CYmDecruncher::Refusal;

bool allBytesAre(std::span<const std::uint8_t> bytes, std::uint8_t value) {
    return std::all_of(bytes.begin(), bytes.end(), [value](std::uint8_t b) { return b == value; });
}

TEST(Expansion, JlhaArchiveOfTwoMebibytesOfZerosUnpacks) {
    const auto decruncher = std::make_unique<CYmDecruncher>();
    ASSERT_TRUE(decruncher->Unpack(std::string(KVADRON_LHA_FIXTURES) + "/zeros.lzh"))
        << static_cast<int>(decruncher->refusal());
    EXPECT_EQ(decruncher->unpackedBytes().size(), std::size_t{2} << 20);
    EXPECT_TRUE(allBytesAre(decruncher->unpackedBytes(), 0));
}

// One literal, then blocks of 65536 matches of 256 bytes at distance 1 whose codes take no bits:
// some 20 bytes of stream for 32 MiB, the last match cut by the member's end.
TEST(Expansion, SingleSymbolBlocksExpandAMillionTimes) {
    constexpr std::size_t Size = std::size_t{32} << 20;
    lhapack::BitWriter out;
    singleSymbolBlock(out, 1, 'Q');
    singleSymbolBlock(out, 0, CharSymbols - 1);
    singleSymbolBlock(out, 0, CharSymbols - 1);
    const std::vector<std::uint8_t> stream = out.finish();
    ASSERT_LE(stream.size() * 10000, Size);
    const std::vector<std::uint8_t> expected(Size, 'Q');

    const auto decruncher = std::make_unique<CYmDecruncher>();
    ASSERT_TRUE(decruncher->Unpack(archiveOfStream(stream, Size, archiveCrc16(expected))))
        << static_cast<int>(decruncher->refusal());
    EXPECT_EQ(decruncher->unpackedBytes().size(), Size);
    EXPECT_TRUE(allBytesAre(decruncher->unpackedBytes(), 'Q'));
}

// The resident memory, in KiB, that `action` takes at its peak beyond what the test holds
// already (less where the child never touches some of the test's pages): run in a child, whose
// peak is its own. Nothing when the child fails.
std::optional<long> peakKibibytesOf(void (*action)()) {
    long residentPages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        long sizePages = 0;
        if (std::fscanf(statm, "%ld %ld", &sizePages, &residentPages) != 2) {
            residentPages = 0;
        }
        std::fclose(statm);
    }
    const pid_t child = ::fork();
    if (child == 0) {
        action();
        ::_exit(0);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child || status != 0) {
        return std::nullopt;
    }
    return usage.ru_maxrss - residentPages * (::sysconf(_SC_PAGESIZE) / 1024);
}

// Random bytes, which cannot be packed, under a header that claims 200 MiB: the data run out
// after 120 KB, and the zeros that pad the stream past its end would decode on.
std::vector<std::uint8_t> archiveClaimingTwoHundredMebibytes() {
    std::vector<std::uint8_t> archive = lhapack::packLh5Archive(randomBytes(120000), "big.bin");
    const std::uint32_t claimed = 200u << 20;
    for (std::size_t i = 0; i < 4; ++i) {
        archive[OriginalSizeAt + i] = static_cast<std::uint8_t>(claimed >> (8 * i));
    }
    return archive;
}

TEST(Expansion, ASizeTheDataCannotFillIsRefusedAtTheCostOfWhatTheyHold) {
    const std::vector<std::uint8_t> archive = archiveClaimingTwoHundredMebibytes();
    const auto decruncher = std::make_unique<CYmDecruncher>();
    EXPECT_FALSE(decruncher->Unpack(archive));
    EXPECT_EQ(decruncher->refusal(), Refusal::ShortData);
    EXPECT_EQ(decruncher->unpacked(), nullptr);

    const std::optional<long> peak = peakKibibytesOf([] {
        const auto inChild = std::make_unique<CYmDecruncher>();
        inChild->Unpack(archiveClaimingTwoHundredMebibytes());
    });
    ASSERT_TRUE(peak.has_value());
    EXPECT_LT(*peak, 32 * 1024) << "KiB at the peak, for an archive of " << archive.size() / 1024
                                << " KiB";
}

} // namespace
} // namespace kvadron::lhatest
