#pragma once

#include "formats/LhaHeader.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace kvadron::lhapack {

struct MemberInfo {
    std::string_view Name; // at most MaxMemberName bytes, so the header length fits its byte
    std::uint32_t PackedSize = 0;
    std::uint32_t OriginalSize = 0;
    std::uint16_t Crc = 0;
    std::uint32_t DosTime = 0;
};

constexpr std::size_t MaxMemberName = MaxLevel01NameSize;

// Throws std::length_error for a name longer than MaxMemberName.
void checkMemberName(std::string_view name);

// A level-0 "-lh5-" member header; throws std::length_error for a name that is too long.
std::vector<std::uint8_t> level0Header(const MemberInfo& member);

} // namespace kvadron::lhapack
