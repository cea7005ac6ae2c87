#include "tools/lhapack/BitWriter.h"

#include <utility>

namespace kvadron::lhapack {

void BitWriter::write(std::uint32_t value, int count) {
    if (count == 0) {
        return;
    }
    const std::uint64_t field = value & ((std::uint64_t{1} << count) - 1);
    Pending = (Pending << count) | field;
    PendingCount += count;
    while (PendingCount >= 8) {
        PendingCount -= 8;
        Bytes.push_back(static_cast<std::uint8_t>(Pending >> PendingCount));
    }
    Pending &= (std::uint64_t{1} << PendingCount) - 1;
}

std::span<const std::uint8_t> BitWriter::flush() {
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
