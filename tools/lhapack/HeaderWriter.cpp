#include "tools/lhapack/HeaderWriter.h"

#include "formats/Bytes.h"
#include "formats/LhaHeader.h"

#include <numeric>
#include <stdexcept>
#include <string>

namespace kvadron::lhapack {

void checkMemberName(std::string_view name) {
    if (name.size() > MaxMemberName) {
        throw std::length_error("member name longer than " + std::to_string(MaxMemberName) +
                                " bytes");
    }
}

std::vector<std::uint8_t> level0Header(const MemberInfo& member) {
    checkMemberName(member.Name);
    // Byte 0 counts the header bytes after the first two: the base header, the name, the CRC.
    std::vector<std::uint8_t> header;
    header.reserve(BaseHeaderSize + member.Name.size() + CrcWidth);
    header.push_back(static_cast<std::uint8_t>(BaseHeaderSize + member.Name.size() + CrcWidth -
                                               Level01LengthExcluded));
    header.push_back(0); // checksum, filled in below
    header.insert(header.end(), Lh5Method.begin(), Lh5Method.end());
    appendLe32(header, member.PackedSize);
    appendLe32(header, member.OriginalSize);
    appendLe32(header, member.DosTime);
    header.push_back(ArchiveAttribute);
    header.push_back(0); // header level
    header.push_back(static_cast<std::uint8_t>(member.Name.size()));
    header.insert(header.end(), member.Name.begin(), member.Name.end());
    appendLe16(header, member.Crc);
    header[1] = static_cast<std::uint8_t>(std::accumulate(header.begin() + 2, header.end(), 0u));
    return header;
}

} // namespace kvadron::lhapack
