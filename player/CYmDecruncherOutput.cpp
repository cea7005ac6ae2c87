#include "player/CYmDecruncherOutput.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace kvadron {

namespace {

// Songs and texts expand some 3 to 70 times: a member of up to this many times its packed bytes,
// or of a megabyte, is unpacked into its first block. Only long runs of long matches (zeros,
// silence) go further, and the block grows for them; untouched room costs no memory.
constexpr std::size_t LikelyExpansion = 128;
constexpr std::size_t LeastRoom = std::size_t{1} << 20;

} // namespace

void UnpackedBlock::start(std::size_t size, std::size_t packedBytes) {
    reset();
    Size = size;
    if (size == 0) {
        return;
    }
    const std::size_t likely =
        packedBytes < size / LikelyExpansion ? packedBytes * LikelyExpansion : size;
    Capacity = std::min(size, std::max(LeastRoom, likely));
    Block = allocateByteBlock(Capacity);
}

void UnpackedBlock::grow(std::size_t kept) {
    const std::size_t grown = std::min(Size, Capacity * 2);
    ByteBlock larger = allocateByteBlock(grown);
    std::memcpy(larger.get(), Block.get(), kept);
    Block = std::move(larger);
    Capacity = grown;
}

void UnpackedBlock::reset() {
    Block.reset();
    Capacity = 0;
    Size = 0;
}

} // namespace kvadron
