#include "tools/lhapack/BitWriter.h"

#include <array>
#include <utility>

namespace kvadron::lhapack {

void BitWriter::write(std::uint32_t value, int count) {
    // Fields gather in Pending until a whole 32-bit word is there, which goes out at once.
    Pending = (Pending << count) | (value & ((std::uint64_t{1} << count) - 1));
    PendingCount += count;
    if (PendingCount >= WordBits) {
        PendingCount -= WordBits;
        const auto word = static_cast<std::uint32_t>(Pending >> PendingCount);
        const std::array<std::uint8_t, 4> bytes{
            static_cast<std::uint8_t>(word >> 24), static_cast<std::uint8_t>(word >> 16),
            static_cast<std::uint8_t>(word >> 8), static_cast<std::uint8_t>(word)};
        Bytes.insert(Bytes.end(), bytes.begin(), bytes.end());
        Pending &= (std::uint64_t{1} << PendingCount) - 1;
    }
}

std::span<const std::uint8_t> BitWriter::flush() {
    for (; PendingCount >= 8; PendingCount -= 8) {
        Bytes.push_back(static_cast<std::uint8_t>(Pending >> (PendingCount - 8)));
    }
    Pending &= (std::uint64_t{1} << PendingCount) - 1;
    if (PendingCount > 0) {
        Bytes.push_back(static_cast<std::uint8_t>(Pending << (8 - PendingCount)));
        Pending = 0;
        PendingCount = 0;
    }
    return Bytes;
}

std::vector<std::uint8_t> BitWriter::finish() {
    flush();
    return std::move(Bytes);
}

void BitWriter::clear() {
    Bytes.clear();
    Pending = 0;
    PendingCount = 0;
}

} // namespace kvadron::lhapack
