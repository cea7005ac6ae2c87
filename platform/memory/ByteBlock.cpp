#include "platform/memory/ByteBlock.h"

#include <sys/mman.h>

#include <new>

namespace kvadron {
namespace {

// The huge page of x86-64 and of arm64 with 4 KiB pages. Elsewhere the advice below is taken
// as far as it fits, or ignored.
constexpr std::size_t HugePageBytes = std::size_t{2} << 20;

} // namespace

ByteBlock allocateByteBlock(std::size_t size) {
    if (size < HugePageBytes) {
        // At least one byte, so that an empty block is not taken for a failure.
        ByteBlock block(static_cast<std::uint8_t*>(std::malloc(size > 0 ? size : 1)));
        if (!block) {
            throw std::bad_alloc();
        }
        return block;
    }
    // Whole huge pages, on their boundary, so that none of the block is left to small pages.
    const std::size_t rounded = (size + HugePageBytes - 1) / HugePageBytes * HugePageBytes;
    if (rounded < size) {
        throw std::bad_alloc();
    }
    ByteBlock block(static_cast<std::uint8_t*>(std::aligned_alloc(HugePageBytes, rounded)));
    if (!block) {
        throw std::bad_alloc();
    }
    // Only advice: where the system keeps huge pages off, the block is plain memory.
    static_cast<void>(::madvise(block.get(), rounded, MADV_HUGEPAGE));
    return block;
}

} // namespace kvadron
