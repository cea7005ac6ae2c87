#include "tools/lhapack/HeaderWriter.h"

#include <array>
#include <numeric>
#include <stdexcept>

namespace kvadron::lhapack {

namespace {

void putLe16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void putLe32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    putLe16(out, value & 0xFFFF);
    putLe16(out, value >> 16);
}

} // namespace

std::vector<std::uint8_t> level0Header(const MemberInfo& member) {
    if (member.name.size() > MaxMemberName) {
        throw std::length_error("member name longer than 233 bytes");
    }
    // Byte 0 counts the header bytes after the first two: 20 fixed ones, the name, the CRC.
    std::vector<std::uint8_t> header;
    header.push_back(static_cast<std::uint8_t>(22 + member.name.size()));
    header.push_back(0); // checksum, filled in below
    for (const char c : std::string_view("-lh5-")) {
        header.push_back(static_cast<std::uint8_t>(c));
    }
    putLe32(header, member.packedSize);
    putLe32(header, member.originalSize);
    putLe32(header, member.dosTime);
    header.push_back(0x20); // attribute: archive
    header.push_back(0);    // header level
    header.push_back(static_cast<std::uint8_t>(member.name.size()));
    for (const char c : member.name) {
        header.push_back(static_cast<std::uint8_t>(c));
    }
    putLe16(header, member.crc);
    header[1] = static_cast<std::uint8_t>(std::accumulate(header.begin() + 2, header.end(), 0u));
    return header;
}

} // namespace kvadron::lhapack
