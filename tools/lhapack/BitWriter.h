#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kvadron::lhapack {

// Writes bit fields first bit first, into whole bytes; the last byte is padded with zeros.
class BitWriter {
public:
    // Appends the low `count` bits of value (count 0..32), most significant first.
    void write(std::uint32_t value, int count);
    // Makes room for that many bytes, so that writing up to them never moves the buffer.
    void reserve(std::size_t bytes);
    // Pads the last byte and hands over the bytes written.
    std::vector<std::uint8_t> finish();
    // Pads the last byte; the bytes written stay the writer's until clear().
    std::span<const std::uint8_t> flush();
    // Starts again, keeping the buffer for the next bytes.
    void clear();

private:
    static constexpr int WordBits = 32;
    static constexpr std::size_t WordBytes = WordBits / 8;

    // Room for at least `more` bytes past those written.
    void makeRoom(std::size_t more);
    void putByte(std::uint8_t byte);

    // The bytes written are the first Size; the rest is room, so that a word goes in by four
    // stores rather than four appends.
    std::vector<std::uint8_t> Bytes;
    std::size_t Size = 0;
    std::uint64_t Pending = 0; // bits not yet in Bytes, right-aligned; fewer than WordBits
    int PendingCount = 0;
};

} // namespace kvadron::lhapack
