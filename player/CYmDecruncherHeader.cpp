// The member header: where the CRC and the packed data are for each header level, and the
// size checks made before anything is allocated.
#include "formats/Bytes.h"
#include "player/ArchiveSource.h"
#include "player/CYmDecruncher.h"

#include <array>

namespace kvadron {

namespace {

// Level-3 extended headers hold a name, a comment, a few time stamps; a longer header is
// damaged, and walking it would only cost time.
constexpr std::uint64_t MaxLevel3HeaderSize = std::uint64_t{1} << 20;

// Reads exactly out.size() bytes at an offset; false when the archive is shorter.
bool readExactly(ArchiveSource& source, std::uint64_t offset, std::span<std::uint8_t> out) {
    return source.readAt(offset, out) == out.size();
}

// Where a member's packed data start, its stored CRC, and how many bytes of the packed size
// are extended headers rather than data (level 1 only).
struct PackedDataPlace {
    std::uint16_t Crc = 0;
    std::uint64_t DataStart = 0;
    std::int64_t ExtendedBytes = 0;
};

using Header = std::array<std::uint8_t, BaseHeaderSize>;

bool locateLevel01(ArchiveSource& source, const Header& header, std::int32_t packedSize,
                   PackedDataPlace& place) {
    const std::uint8_t level = header[LevelAt];
    const std::uint64_t headerEnd = header[Level01LengthAt] + Level01LengthExcluded;
    const std::uint64_t crcAt = BaseHeaderSize + header[NameLengthAt];
    // The CRC, and for level 1 the first extended header's size.
    const std::uint64_t tail = CrcWidth + (level == 1 ? Level1ExtendedSizeWidth : 0);
    std::array<std::uint8_t, 2> two{}; // a 16-bit field
    if (crcAt + tail > headerEnd || !readExactly(source, crcAt, two)) {
        return false;
    }
    place.Crc = loadLe16(two.data());
    place.DataStart = headerEnd;
    if (level == 0) {
        return true;
    }
    // Extended headers follow the base header and are counted in the packed size.
    if (!readExactly(source, headerEnd - Level1ExtendedSizeWidth, two)) {
        return false;
    }
    std::uint16_t nextSize = loadLe16(two.data());
    while (nextSize != 0) {
        place.ExtendedBytes += nextSize;
        if (nextSize < Level1ExtendedMinSize || place.ExtendedBytes > packedSize ||
            !readExactly(source, place.DataStart + nextSize - Level1ExtendedSizeWidth, two)) {
            return false;
        }
        place.DataStart += nextSize;
        nextSize = loadLe16(two.data());
    }
    return true;
}

bool locateLevel2(ArchiveSource& source, const Header& header, PackedDataPlace& place) {
    std::uint64_t headerSize = loadLe16(header.data() + Level2LengthAt);
    // The CRC and the system id run past the bytes kept in MemberHeader.
    std::array<std::uint8_t, OsIdAt + 1 - CrcAt> crcAndOs{};
    if (headerSize < Level2MinSize || !readExactly(source, CrcAt, crcAndOs)) {
        return false;
    }
    place.Crc = loadLe16(crcAndOs.data());
    if (crcAndOs[OsIdAt - CrcAt] == Os9Id) {
        headerSize += Os9LengthShortBy;
    }
    place.DataStart = headerSize;
    return true;
}

bool locateLevel3(ArchiveSource& source, const Header& header, PackedDataPlace& place) {
    if (loadLe16(header.data() + WordSizeAt) != Level3WordSize) {
        return false;
    }
    std::array<std::uint8_t, Level3MinSize - CrcAt> rest{};
    if (!readExactly(source, CrcAt, rest)) {
        return false;
    }
    const auto at = [&rest](std::size_t offset) { return rest.data() + (offset - CrcAt); };
    const std::uint64_t headerSize = loadLe32(at(Level3LengthAt));
    if (headerSize < Level3MinSize || headerSize > MaxLevel3HeaderSize) {
        return false;
    }
    // The whole header must be there, so that a length past the end is no place to start.
    std::array<std::uint8_t, 1> lastByte{};
    if (!readExactly(source, headerSize - 1, lastByte)) {
        return false;
    }
    place.Crc = loadLe16(at(CrcAt));
    // The extended headers must lie inside the header length; the chain ends with a size of 0.
    std::uint64_t extendedAt = Level3MinSize;
    std::uint64_t nextSize = loadLe32(at(Level3FirstExtendedSizeAt));
    std::array<std::uint8_t, Level3ExtendedSizeWidth> four{};
    while (nextSize != 0) {
        if (nextSize < Level3ExtendedMinSize || nextSize > headerSize - extendedAt ||
            !readExactly(source, extendedAt + nextSize - Level3ExtendedSizeWidth, four)) {
            return false;
        }
        extendedAt += nextSize;
        nextSize = loadLe32(four.data());
    }
    place.DataStart = headerSize;
    return true;
}

} // namespace

std::int32_t CYmDecruncher::unpackedSize() const {
    return static_cast<std::int32_t>(loadLe32(MemberHeader.data() + OriginalSizeAt));
}

// Finds the stored CRC and the packed data by the header level, and sets PackedDataAt,
// PackedLeft and UnpackedSize. Refuses, before anything is allocated, headers that do not fit,
// an unpacked size over the cap, and packed data that the archive does not hold.
bool CYmDecruncher::locatePackedData(ArchiveSource& source, std::uint16_t& storedCrc) {
    const std::uint8_t level = MemberHeader[LevelAt];
    const auto packedSize = static_cast<std::int32_t>(loadLe32(MemberHeader.data() + PackedSizeAt));
    // Read without a sign: a size of 2 GiB or more is over the cap too.
    const std::uint32_t unpackedSize = loadLe32(MemberHeader.data() + OriginalSizeAt);

    LastRefusal = Refusal::BadHeader;
    if (packedSize < 0) {
        return false;
    }
    PackedDataPlace place;
    const bool located = level <= 1   ? locateLevel01(source, MemberHeader, packedSize, place)
                         : level == 2 ? locateLevel2(source, MemberHeader, place)
                         : level == 3 ? locateLevel3(source, MemberHeader, place)
                                      : false;
    if (!located) {
        return false;
    }

    LastRefusal = Refusal::TooLarge;
    if (unpackedSize > MaxUnpackedBytes) {
        return false;
    }
    // Packed data that the archive does not hold are refused by the bytes really there, so that
    // a packed size of gigabytes costs neither the time nor the memory to read them.
    const std::int64_t packedData = packedSize - place.ExtendedBytes;
    if (const auto archiveSize = source.size()) {
        const std::uint64_t inArchive =
            *archiveSize > place.DataStart ? *archiveSize - place.DataStart : 0;
        if (static_cast<std::uint64_t>(packedData) > inArchive) {
            LastRefusal = Refusal::Truncated;
            return false;
        }
    }
    LastRefusal = Refusal::None;
    storedCrc = place.Crc;
    PackedDataAt = place.DataStart;
    PackedLeft = static_cast<std::int32_t>(packedData);
    UnpackedSize = static_cast<std::int32_t>(unpackedSize);
    return true;
}

} // namespace kvadron
