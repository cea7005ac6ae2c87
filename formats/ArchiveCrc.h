#pragma once

#include <cstdint>
#include <span>

namespace kvadron {

// CRC-16 of the LHA archive format: polynomial 0xA001 (reflected 0x8005), start value 0. The
// unpacker checks a member with it and the packer stamps one.
std::uint16_t archiveCrc16(std::span<const std::uint8_t> data);

} // namespace kvadron
