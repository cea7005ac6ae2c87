#include "tools/lhapack/BitWriter.h"

#include <utility>

namespace kvadron::lhapack {

void BitWriter::write(std::uint32_t value, int count) {
    if (count == 0) {
        return;
    }
    const std::uint64_t field = value & ((std::uint64_t{1} << count) - 1);
    pending_ = (pending_ << count) | field;
    pendingCount_ += count;
    while (pendingCount_ >= 8) {
        pendingCount_ -= 8;
        bytes_.push_back(static_cast<std::uint8_t>(pending_ >> pendingCount_));
    }
    pending_ &= (std::uint64_t{1} << pendingCount_) - 1;
}

std::vector<std::uint8_t> BitWriter::finish() {
    if (pendingCount_ > 0) {
        bytes_.push_back(static_cast<std::uint8_t>(pending_ << (8 - pendingCount_)));
        pending_ = 0;
        pendingCount_ = 0;
    }
    return std::move(bytes_);
}

} // namespace kvadron::lhapack
