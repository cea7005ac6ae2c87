// A block of bytes for a large output that is written once from front to back, such as an
// unpacked archive member. Fresh memory costs a page fault for every 4 KiB page it touches,
// which for a block of megabytes costs more than filling it; a large block is therefore placed
// where the kernel can back it with huge pages (transparent huge pages, where the system lets a
// program ask for them), a fault for every 2 MiB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace kvadron {

struct ByteBlockRelease {
    void operator()(std::uint8_t* bytes) const { std::free(bytes); }
};

using ByteBlock = std::unique_ptr<std::uint8_t[], ByteBlockRelease>;

// `size` bytes, not initialised. Throws std::bad_alloc when there is no memory for them.
ByteBlock allocateByteBlock(std::size_t size);

} // namespace kvadron
