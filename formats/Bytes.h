#pragma once

// Numbers stored as bytes, in the two orders our files use: LHA headers, WAV and BMP are
// little-endian; YM song headers and PNG are big-endian. Reads and stores take a pointer the
// caller has already checked for room; appends grow any byte container
// (std::vector<std::uint8_t>, std::string).

#include <cstddef>
#include <cstdint>

namespace kvadron {

namespace detail {

template <typename Byte> constexpr std::uint32_t byteAt(const Byte* bytes, std::size_t i) {
    return static_cast<std::uint8_t>(bytes[i]);
}

template <typename Bytes> void appendByte(Bytes& out, std::uint32_t value) {
    out.push_back(static_cast<typename Bytes::value_type>(static_cast<std::uint8_t>(value)));
}

} // namespace detail

template <typename Byte> constexpr std::uint16_t loadLe16(const Byte* bytes) {
    return static_cast<std::uint16_t>(detail::byteAt(bytes, 0) | detail::byteAt(bytes, 1) << 8);
}

template <typename Byte> constexpr std::uint32_t loadLe32(const Byte* bytes) {
    return std::uint32_t{loadLe16(bytes)} | std::uint32_t{loadLe16(bytes + 2)} << 16;
}

template <typename Byte> constexpr std::uint16_t loadBe16(const Byte* bytes) {
    return static_cast<std::uint16_t>(detail::byteAt(bytes, 0) << 8 | detail::byteAt(bytes, 1));
}

template <typename Byte> constexpr std::uint32_t loadBe32(const Byte* bytes) {
    return std::uint32_t{loadBe16(bytes)} << 16 | std::uint32_t{loadBe16(bytes + 2)};
}

template <typename Byte> constexpr std::uint64_t loadBe64(const Byte* bytes) {
    return std::uint64_t{loadBe32(bytes)} << 32 | std::uint64_t{loadBe32(bytes + 4)};
}

template <typename Byte> constexpr void storeBe16(Byte* bytes, std::uint32_t value) {
    bytes[0] = static_cast<Byte>(static_cast<std::uint8_t>(value >> 8));
    bytes[1] = static_cast<Byte>(static_cast<std::uint8_t>(value));
}

template <typename Byte> constexpr void storeBe32(Byte* bytes, std::uint32_t value) {
    storeBe16(bytes, value >> 16);
    storeBe16(bytes + 2, value);
}

template <typename Bytes> void appendLe16(Bytes& out, std::uint32_t value) {
    detail::appendByte(out, value);
    detail::appendByte(out, value >> 8);
}

template <typename Bytes> void appendLe32(Bytes& out, std::uint32_t value) {
    appendLe16(out, value);
    appendLe16(out, value >> 16);
}

template <typename Bytes> void appendBe16(Bytes& out, std::uint32_t value) {
    detail::appendByte(out, value >> 8);
    detail::appendByte(out, value);
}

template <typename Bytes> void appendBe32(Bytes& out, std::uint32_t value) {
    appendBe16(out, value >> 16);
    appendBe16(out, value);
}

} // namespace kvadron
