#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The LHA member header, as the unpacker reads it and the packer writes it; all numbers
// little-endian. Every level shares the first 21 bytes; where the header length, the CRC and
// the extended headers sit depends on the level (byte 20).
namespace kvadron {

// The bytes every member header has, kept whole by the unpacker.
inline constexpr std::size_t BaseHeaderSize = 22;

// Byte 1 (a checksum of the level-0 and level-1 header) goes unread.
inline constexpr std::size_t MethodAt = 2;
inline constexpr std::string_view Lh5Method = "-lh5-";
// Every method id has this shape: "-", three lower-case letters or digits, "-" ("-lh0-" to
// "-lh7-", "-lhd-", "-lzs-", "-pm2-", ...).
inline constexpr std::size_t MethodSize = Lh5Method.size();
constexpr bool isMethodId(std::string_view id) {
    if (id.size() != MethodSize || id.front() != '-' || id.back() != '-') {
        return false;
    }
    for (const char c : id.substr(1, MethodSize - 2)) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) {
            return false;
        }
    }
    return true;
}
inline constexpr std::size_t PackedSizeAt = 7;    // 4 bytes
inline constexpr std::size_t OriginalSizeAt = 11; // 4 bytes
// Both sizes are read as signed 32-bit numbers, so no member, packed or not, and no song file
// that the player reads, reaches 2 GiB.
inline constexpr std::uint64_t MaxMemberBytes = (std::uint64_t{1} << 31) - 1;
// The most a member may unpack to: the unpacker refuses a larger unpacked size, and the packer a
// larger input. Not a limit of the format, where a block whose codes have one symbol each costs
// no bits for a 256-byte match, but of this program: songs are a few megabytes.
inline constexpr std::uint64_t MaxUnpackedBytes = std::uint64_t{256} << 20;
// Bytes 15 to 19: the MS-DOS time stamp and the attribute byte.
inline constexpr std::size_t LevelAt = 20;
inline constexpr std::size_t CrcWidth = 2; // the CRC-16 of the member's data

// Levels 0 and 1: byte 0 counts the header's bytes after the first two; the name (its length
// in the base header's last byte) follows the base header, and the data CRC the name. Level 1
// then ends with the size of the first extended header; its extended headers follow and count
// as packed data. An extended header holds at least its type byte and the next one's size.
inline constexpr std::size_t Level01LengthAt = 0;
inline constexpr std::size_t Level01LengthExcluded = 2;
inline constexpr std::size_t NameLengthAt = BaseHeaderSize - 1;
inline constexpr std::size_t Level1ExtendedSizeWidth = 2;
inline constexpr std::size_t Level1ExtendedMinSize = 1 + Level1ExtendedSizeWidth;
// The longest name a level-0 header can hold: its length byte counts the name too.
inline constexpr std::size_t MaxLevel01NameSize =
    0xFF - (BaseHeaderSize + CrcWidth - Level01LengthExcluded); // 233

// Levels 2 and 3: the data CRC and the id of the system that wrote the archive follow the
// level byte; the header length counts the whole header, extended headers included.
inline constexpr std::size_t CrcAt = LevelAt + 1;
inline constexpr std::size_t OsIdAt = CrcAt + CrcWidth;

// Level 2: a 16-bit header length at byte 0, and the first extended header's size after the
// system id. LHA for OS-9/68k counts a level-2 header without its own length field.
inline constexpr std::size_t Level2LengthAt = 0;
inline constexpr std::size_t Level2MinSize = OsIdAt + 1 + 2;
inline constexpr std::uint8_t Os9Id = 'K';
inline constexpr std::size_t Os9LengthShortBy = 2;

// Level 3: byte 0 holds the word size (always 4); a 32-bit header length and the first
// extended header's size follow the system id; every extended header ends with the next one's
// 32-bit size.
inline constexpr std::size_t WordSizeAt = 0;
inline constexpr std::uint16_t Level3WordSize = 4;
inline constexpr std::size_t Level3ExtendedSizeWidth = 4;
inline constexpr std::size_t Level3LengthAt = OsIdAt + 1;
inline constexpr std::size_t Level3FirstExtendedSizeAt = Level3LengthAt + 4;
inline constexpr std::size_t Level3MinSize = Level3FirstExtendedSizeAt + Level3ExtendedSizeWidth;
inline constexpr std::size_t Level3ExtendedMinSize = 1 + Level3ExtendedSizeWidth;
static_assert(Level2MinSize == 26 && Level3LengthAt == 24 && Level3MinSize == 32);

// What the packer writes besides: the attribute byte (19) of a plain file, and the byte that
// closes the archive after its last member.
inline constexpr std::uint8_t ArchiveAttribute = 0x20;
inline constexpr std::uint8_t EndOfArchive = 0;

} // namespace kvadron
