// The packed data are read in one piece: from a source whose length is known in one read,
// and from one whose length is not (a pipe, say) by a block that grows until the data end.
#include "player/ArchiveSource.h"
#include "tests/support/SampleData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace kvadron::lhatest {
namespace {

// Bytes in memory that tell their length or hide it, as a pipe would, and count the reads.
class CountingSource final : public ArchiveSource {
public:
    CountingSource(std::vector<std::uint8_t> bytes, bool sized)
        : Bytes(std::move(bytes)), Sized(sized) {}

    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
        ++Reads;
        if (offset >= Bytes.size()) {
            return 0;
        }
        const std::size_t n = std::min(out.size(), Bytes.size() - static_cast<std::size_t>(offset));
        std::memcpy(out.data(), Bytes.data() + offset, n);
        return n;
    }
    std::optional<std::uint64_t> size() const override {
        return Sized ? std::optional<std::uint64_t>(Bytes.size()) : std::nullopt;
    }

    int Reads = 0;

private:
    std::vector<std::uint8_t> Bytes;
    bool Sized;
};

struct BytesCase {
    std::size_t Archive;
    std::uint64_t Offset;
    std::size_t Most;
};

TEST(ArchiveBytes, GiveWhatIsThereUpToTheLimitInOneReadWhereTheLengthIsKnown) {
    constexpr std::size_t K = 1024;
    const std::vector<BytesCase> cases{
        {0, 0, 100},           {10, 0, 0},
        {10, 4, 100},          {10, 20, 100},
        {64 * K, 0, 1 << 20},  {64 * K + 1, 1, 1 << 20},
        {300 * K, 7, 1 << 20}, {300 * K, 0, 200 * K},
        {300 * K, 0, 64 * K},
    };
    for (const BytesCase& c : cases) {
        for (const bool sized : {true, false}) {
            SCOPED_TRACE(::testing::Message()
                         << c.Archive << " bytes from " << c.Offset << ", at most " << c.Most
                         << (sized ? ", sized" : ", unsized"));
            const std::vector<std::uint8_t> archive = randomBytes(c.Archive, 3);
            CountingSource source(archive, sized);
            const ArchiveBytes got = source.bytesAt(c.Offset, c.Most);
            const std::size_t from = std::min<std::size_t>(c.Offset, archive.size());
            const std::size_t n = std::min(c.Most, archive.size() - from);
            const std::vector<std::uint8_t> expected(
                archive.begin() + static_cast<std::ptrdiff_t>(from),
                archive.begin() + static_cast<std::ptrdiff_t>(from + n));
            EXPECT_EQ(std::vector<std::uint8_t>(got.bytes().begin(), got.bytes().end()), expected);
            if (sized) {
                EXPECT_EQ(source.Reads, 1);
            }
        }
    }
}

TEST(ArchiveBytes, MemoryArchiveLendsItsOwnBytes) {
    const std::vector<std::uint8_t> archive = randomBytes(500000, 5);
    MemoryArchiveSource memory(archive);
    const ArchiveBytes lent = memory.bytesAt(100, 1u << 30);
    EXPECT_EQ(lent.bytes().data(), archive.data() + 100);
    EXPECT_EQ(lent.bytes().size(), archive.size() - 100);
}

} // namespace
} // namespace kvadron::lhatest
