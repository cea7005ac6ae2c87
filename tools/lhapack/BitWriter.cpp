/*
 * Packs bit fields, most significant bit first, into a growing byte buffer. Fields collect in a
 * 64-bit accumulator that is emptied a big-endian word at a time, and flush() moves the remainder
 * out as bytes. Size, not the vector's own size, marks where the data ends.
 */
#include "tools/lhapack/BitWriter.h"

#include <algorithm>
#include <utility>

namespace kvadron::lhapack {

void BitWriter::write(std::uint32_t value, int count) {
    // Fields gather in Pending until a whole 32-bit word is there, which goes out at once.
    Pending = (Pending << count) | (value & ((std::uint64_t{1} << count) - 1));
    // At most 31 bits wait between calls, so a 32-bit field brings the total to 63 and still fits.
    PendingCount += count;
    if (PendingCount >= WordBits) {
        PendingCount -= WordBits;
        // With 20 bits waiting and 15 added, the top 32 of the 35 go out and 3 stay.
        const auto word = static_cast<std::uint32_t>(Pending >> PendingCount);
        makeRoom(WordBytes);
        std::uint8_t* const at = Bytes.data() + Size;
        at[0] = static_cast<std::uint8_t>(word >> 24);
        at[1] = static_cast<std::uint8_t>(word >> 16);
        at[2] = static_cast<std::uint8_t>(word >> 8);
        at[3] = static_cast<std::uint8_t>(word);
        Size += WordBytes;
        Pending &= (std::uint64_t{1} << PendingCount) - 1;
    }
}

void BitWriter::reserve(std::size_t bytes) {
    if (Bytes.size() < bytes) {
        Bytes.resize(bytes);
    }
}

void BitWriter::makeRoom(std::size_t more) {
    if (Bytes.size() - Size < more) {
        // Doubling keeps the appends' cost linear, as a vector's own growth does.
        constexpr std::size_t SmallestBuffer = 64;
        Bytes.resize(std::max({Bytes.size() * 2, Size + more, SmallestBuffer}));
    }
}

void BitWriter::putByte(std::uint8_t byte) {
    makeRoom(1);
    Bytes[Size++] = byte;
}

std::span<const std::uint8_t> BitWriter::flush() {
    for (; PendingCount >= 8; PendingCount -= 8) {
        putByte(static_cast<std::uint8_t>(Pending >> (PendingCount - 8)));
    }
    Pending &= (std::uint64_t{1} << PendingCount) - 1;
    if (PendingCount > 0) {
        // Three last bits 101 become the byte 10100000.
        putByte(static_cast<std::uint8_t>(Pending << (8 - PendingCount)));
        Pending = 0;
        PendingCount = 0;
    }
    // The span points into Bytes, so a later write that grows the buffer invalidates it.
    return std::span(Bytes).first(Size);
}

std::vector<std::uint8_t> BitWriter::finish() {
    flush();
    Bytes.resize(Size);
    // The move leaves Bytes empty, and makeRoom's unsigned subtraction needs Size to agree.
    Size = 0;
    return std::move(Bytes);
}

void BitWriter::clear() {
    Size = 0;
    Pending = 0;
    PendingCount = 0;
}

} // namespace kvadron::lhapack
