#pragma once

// The chip's fixed-point counters keep their whole part in the high half: 16.16 in 32 bits,
// 32.32 in 64 bits. A whole part that is replaced keeps the fraction, and one wider than its
// half loses its high bits, as the 16-bit and 32-bit counters of the chip do.

#include <cstdint>

namespace kvadron {

constexpr std::uint32_t whole16(std::uint32_t value) {
    return value >> 16;
}
constexpr std::uint32_t whole32(std::uint64_t value) {
    return static_cast<std::uint32_t>(value >> 32);
}

constexpr std::uint32_t withWhole16(std::uint32_t value, std::uint32_t whole) {
    return (value & 0xFFFFu) | whole << 16;
}
constexpr std::uint64_t withWhole32(std::uint64_t value, std::uint64_t whole) {
    return (value & 0xFFFFFFFFu) | whole << 32;
}

} // namespace kvadron
