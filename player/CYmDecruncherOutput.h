#pragma once

#include "platform/memory/ByteBlock.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace kvadron {

// The block a member is unpacked into. It starts with the room that the packed data make
// likely and grows as the decoder fills it, doubling, up to the member's unpacked size and
// never past it: a header that claims far more than its data hold costs only what they really
// decode, and a member that really expands that far still fits.
class UnpackedBlock {
public:
    // Releases any earlier block and makes room for a member of `size` bytes (nothing for 0)
    // that `packedBytes` bytes of packed data are to fill.
    void start(std::size_t size, std::size_t packedBytes);
    // At least twice the room, or the whole member: the first `kept` bytes stay as they are.
    void grow(std::size_t kept);
    void reset();

    std::uint8_t* data() { return Block.get(); }
    // Bytes there are room for now.
    std::size_t capacity() const { return Capacity; }
    // The member's whole size, the most the block grows to.
    std::size_t size() const { return Size; }
    // The whole member once the block has grown to it, else nothing.
    std::span<const std::uint8_t> bytes() const { return {Block.get(), whole()}; }
    std::span<std::uint8_t> bytes() { return {Block.get(), whole()}; }

private:
    std::size_t whole() const { return Block && Capacity == Size ? Size : 0; }

    ByteBlock Block;
    std::size_t Capacity = 0;
    std::size_t Size = 0;
};

} // namespace kvadron
