/*
 * Appends song data on odd seeds and prose on even ones until the member holds at least 4 MiB,
 * then cuts it to size.
 */
#include "bench/lha/BenchSample.h"

#include "tests/support/SampleData.h"

namespace kvadron::lhabench {

std::vector<std::uint8_t> fourMegabyteMember() {
    constexpr std::size_t Size = std::size_t{4} << 20;
    constexpr std::size_t Piece = std::size_t{256} << 10;
    std::vector<std::uint8_t> member;
    member.reserve(Size);
    for (std::uint32_t seed = 1; member.size() < Size; ++seed) {
        // ymLikeSong counts 16-byte units, so 256 KB takes 16384 of them.
        const std::vector<std::uint8_t> piece =
            seed % 2 == 1 ? lhatest::ymLikeSong(Piece / 16, seed) : lhatest::proseText(Piece, seed);
        member.insert(member.end(), piece.begin(), piece.end());
    }
    member.resize(Size);
    return member;
}

} // namespace kvadron::lhabench
