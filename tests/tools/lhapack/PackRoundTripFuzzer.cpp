// Any bytes, packed by our packer, must unpack to themselves through our unpacker, and the
// archive may outgrow them only by the format's overhead. The last byte of the input also picks
// the block size, so that small inputs cross block boundaries too.
#include "player/CYmDecruncher.h"
#include "tools/lhapack/HeaderWriter.h"
#include "tools/lhapack/LhaPack.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view MemberName = "data.bin";

// The most bits a block can spend on anything but its tokens, by the fields our block writer
// sends: the 16-bit symbol count; the pre-code (5-bit count, 19 lengths of at most 13 bits as
// 3 bits or unary, 2 bits of the zero run after the third) 254; the character/length code
// (9-bit count, then at most 16 bits for each of the 510 entries: a length is one pre-code
// symbol of at most 16 bits, and a run of 3 or more zeros one or two symbols with 4 or 9 extra
// bits) 8169; the position code (4-bit count, 14 lengths of at most 13 bits) 186.
constexpr std::uint64_t MaxBlockHeadBits = 16 + 254 + 8169 + 186;
// The tokens cost at most 9 bits per byte: the optimal codes are never longer than flat ones, a
// flat 9-bit code covers the 510 character/length symbols and a flat 4-bit one the 14 position
// symbols, so a literal costs 9 bits and a match of 3 or more bytes at most 9 + 4 + 12 bits.
constexpr std::uint64_t MaxBitsPerByte = 9;

// The archive around a stream: the member header and the end mark.
std::size_t archiveFrameBytes() {
    return kvadron::lhapack::level0Header({MemberName, 0, 0, 0, 0}).size() + 1;
}

// Blocks the packer has to start: one per maxBlockSymbols tokens, and a token covers at least a
// byte. The others it starts only where separate tables cost less than shared ones, so they are
// not counted: an input that breaks the bound through them shows a splitter that loses bytes.
std::uint64_t forcedBlocks(std::size_t bytes, std::uint32_t maxBlockSymbols) {
    return std::max<std::uint64_t>(1, (bytes + maxBlockSymbols - 1) / maxBlockSymbols);
}

std::uint64_t mostPackedBytes(std::size_t bytes, std::uint32_t maxBlockSymbols) {
    const std::uint64_t streamBits =
        forcedBlocks(bytes, maxBlockSymbols) * MaxBlockHeadBits + MaxBitsPerByte * bytes;
    return archiveFrameBytes() + (streamBits + 7) / 8;
}

// Most inputs get the real block size; one in four 64 to 4096 symbols a block. Small blocks
// cost the packer a code search per block, so they stay the exception.
std::uint32_t blockSymbolsFor(std::uint8_t choice) {
    return choice < 192 ? 65535u : (std::uint32_t{choice} - 191u) * 64u;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    kvadron::lhapack::PackOptions options;
    options.MaxBlockSymbols = blockSymbolsFor(size > 0 ? data[size - 1] : 0);
    // One packer for the whole run, as one decruncher: what it keeps from input to input must
    // not change what it writes, which the round trip checks as well.
    static const auto packer = std::make_unique<kvadron::lhapack::Lh5Packer>();
    const std::vector<std::uint8_t> archive = packer->packArchive(input, MemberName, options);
    if (archive.size() > mostPackedBytes(size, options.MaxBlockSymbols)) {
        std::abort(); // the packer spends more than the format's overhead
    }

    static const auto decruncher = std::make_unique<kvadron::CYmDecruncher>();
    if (!decruncher->Unpack(std::span<const std::uint8_t>(archive))) {
        std::abort(); // our own archive refused
    }
    const std::span<const std::uint8_t> unpacked = decruncher->unpackedBytes();
    if (!std::equal(unpacked.begin(), unpacked.end(), input.begin(), input.end())) {
        std::abort(); // unpacked differently
    }
    return 0;
}
