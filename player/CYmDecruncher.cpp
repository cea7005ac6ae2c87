// The unpacker's entry point: the member header, where the packed data start, the size checks
// made before anything is allocated, and the integrity check of the result.
#include "player/CYmDecruncher.h"
#include "player/ArchiveCrc.h"

#include "platform/text/FileErrors.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace kvadron {

namespace {

// No stream from a real archiver expands more than 2048 times: every code that has two or more
// symbols spends at least one bit per symbol, and a symbol yields at most 256 bytes. The slack
// covers small members and blocks whose tables have a single symbol.
constexpr std::int64_t MaxExpansion = 2048;
constexpr std::int64_t ExpansionSlack = std::int64_t{1} << 20;
// Songs are a few megabytes at most; anything far beyond is a damaged or hostile header.
constexpr std::int64_t MaxUnpackedSize = std::int64_t{256} << 20;

std::uint16_t readLe16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::int32_t readLe32(const std::uint8_t* p) {
    const std::uint32_t value =
        static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
        (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    return static_cast<std::int32_t>(value);
}

std::string systemReason() {
    return std::strerror(errno);
}

// Reads exactly n bytes at a file offset; false when the file is shorter.
bool readAt(std::FILE* file, long offset, std::uint8_t* out, std::size_t n) {
    if (std::fseek(file, offset, SEEK_SET) != 0) {
        return false;
    }
    return std::fread(out, 1, n, file) == n;
}

} // namespace

CYmDecruncher::CYmDecruncher() = default;
CYmDecruncher::~CYmDecruncher() = default;

std::int32_t CYmDecruncher::unpackedSize() const {
    return readLe32(MemberHeader.data() + 11);
}

bool CYmDecruncher::Unpack(const std::string& fileName) {
    std::error_code ignored;
    if (!std::filesystem::exists(fileName, ignored)) {
        LastRefusal = Refusal::Missing;
        return false;
    }
    Failed = 0;
    PackedLeft = 0;
    UnpackedSize = 0;
    MemberHeader.fill(0);
    LastRefusal = Refusal::None;

    File.reset(std::fopen(fileName.c_str(), "rb"));
    if (!File) {
        throw InOutError("Cannot open \"" + fileName + "\": " + systemReason());
    }
    // Closes the file on every way out, the exceptions included.
    struct CloseOnExit {
        FileHandle& file;
        ~CloseOnExit() { file.reset(); }
    } closeOnExit{File};

    if (std::fread(MemberHeader.data(), 1, HeaderSize, File.get()) != HeaderSize) {
        if (std::ferror(File.get())) {
            throw InOutError("Cannot read \"" + fileName + "\": " + systemReason());
        }
        throw InOutError("Read beyond end of file \"" + fileName + "\"");
    }
    if (std::memcmp(MemberHeader.data() + 2, "-lh5-", 5) != 0) {
        LastRefusal = Refusal::OtherMethod;
        return false;
    }

    std::uint16_t storedCrc = 0;
    if (!LocatePackedData(fileName, storedCrc)) {
        return false;
    }

    Unpacked.reset();
    BlockSize = 0;
    if (UnpackedSize > 0) {
        Unpacked =
            std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(UnpackedSize));
        BlockSize = static_cast<std::size_t>(UnpackedSize);
    }

    try {
        DecodeMember();
    } catch (...) {
        // A read error mid-stream leaves no half-filled block behind.
        Unpacked.reset();
        BlockSize = 0;
        throw;
    }

    if (!Failed && archiveCrc16(unpackedBytes()) != storedCrc) {
        Failed = 1;
        LastRefusal = Refusal::CrcMismatch;
    }
    if (Failed) {
        if (LastRefusal == Refusal::None) {
            LastRefusal = Refusal::CorruptData;
        }
        Unpacked.reset();
        BlockSize = 0;
        return false;
    }
    return true;
}

// Finds the stored CRC and the packed data by the header level (byte 20), leaves the file at
// the first packed byte and sets PackedLeft and UnpackedSize. Refuses headers that do not fit
// and sizes that no packed stream of this length can produce, before anything is allocated.
bool CYmDecruncher::LocatePackedData(const std::string& fileName, std::uint16_t& storedCrc) {
    std::FILE* file = File.get();
    const std::uint8_t level = MemberHeader[20];
    const std::int32_t packedSize = readLe32(MemberHeader.data() + 7);
    const std::int32_t unpackedSize = readLe32(MemberHeader.data() + 11);
    std::uint8_t two[2];

    LastRefusal = Refusal::BadHeader;
    if (packedSize < 0) {
        return false;
    }
    long dataStart = 0;
    std::int32_t extendedBytes = 0;
    if (level == 0 || level == 1) {
        // Levels 0 and 1: byte 0 counts the header bytes after the first two; the name follows
        // the base header and the CRC follows the name.
        const long headerEnd = MemberHeader[0] + 2;
        const long crcAt = 22 + MemberHeader[21];
        const long tail = level == 0 ? 2 : 4; // CRC, and for level 1 the next-header size
        if (crcAt + tail > headerEnd || !readAt(file, crcAt, two, 2)) {
            return false;
        }
        storedCrc = readLe16(two);
        dataStart = headerEnd;
        if (level == 1) {
            // Extended headers follow the base header and are counted in the packed size.
            if (!readAt(file, headerEnd - 2, two, 2)) {
                return false;
            }
            std::uint16_t nextSize = readLe16(two);
            while (nextSize != 0) {
                extendedBytes += nextSize;
                if (nextSize < 3 || extendedBytes > packedSize ||
                    !readAt(file, dataStart + nextSize - 2, two, 2)) {
                    return false;
                }
                dataStart += nextSize;
                nextSize = readLe16(two);
            }
        }
    } else if (level == 2) {
        // Level 2: the first two bytes are the whole header's size, extended headers included.
        const long headerSize = readLe16(MemberHeader.data());
        // The CRC at offset 21 runs one byte past the 22 bytes kept in MemberHeader.
        if (headerSize < 26 || !readAt(file, 21, two, 2)) {
            return false;
        }
        storedCrc = readLe16(two);
        dataStart = headerSize;
    } else {
        return false;
    }

    // The bound uses the bytes really there, so a tiny file cannot ask for a huge block.
    std::error_code noSize;
    const auto fileSize = std::filesystem::file_size(fileName, noSize);
    const std::int64_t packedData = packedSize - extendedBytes;
    std::int64_t available = packedData;
    if (!noSize) {
        const std::int64_t inFile =
            std::max<std::int64_t>(0, static_cast<std::int64_t>(fileSize) - dataStart);
        available = std::min(available, inFile);
    }
    LastRefusal = Refusal::TooLarge;
    if (unpackedSize < 0 || unpackedSize > MaxUnpackedSize ||
        unpackedSize > available * MaxExpansion + ExpansionSlack) {
        return false;
    }
    if (std::fseek(file, dataStart, SEEK_SET) != 0) {
        LastRefusal = Refusal::BadHeader;
        return false;
    }
    LastRefusal = Refusal::None;
    PackedLeft = static_cast<std::int32_t>(packedData);
    UnpackedSize = unpackedSize;
    return true;
}

} // namespace kvadron
