// The unpacker's entry points: the file and the in-memory archive share one way through the
// member, from the method check to the integrity check of the result.
#include "player/CYmDecruncher.h"
#include "formats/ArchiveCrc.h"
#include "player/ArchiveSource.h"
#include "player/CYmDecruncherDecoder.h"

#include "platform/text/FileErrors.h"

#include <filesystem>

namespace kvadron {

CYmDecruncher::CYmDecruncher() : Decoder(std::make_unique<Lh5Decoder>()) {}
CYmDecruncher::~CYmDecruncher() = default;

bool CYmDecruncher::Unpack(const std::string& fileName) {
    std::error_code ignored;
    if (!std::filesystem::exists(fileName, ignored)) {
        LastRefusal = Refusal::Missing;
        return false;
    }
    startUnpack();
    FileArchiveSource file(fileName); // closed on every way out, the exceptions included
    if (!readMemberHeader(file)) {
        throw InOutError("Read beyond end of file \"" + fileName + "\"");
    }
    return unpackMember(file);
}

bool CYmDecruncher::Unpack(std::span<const std::uint8_t> archive) {
    if (archive.size() < HeaderSize) {
        LastRefusal = Refusal::BadHeader;
        return false;
    }
    startUnpack();
    MemoryArchiveSource memory(archive);
    readMemberHeader(memory);
    return unpackMember(memory);
}

void CYmDecruncher::startUnpack() {
    Failed = 0;
    PackedLeft = 0;
    PackedCut = false;
    UnpackedSize = 0;
    MemberHeader.fill(0);
    LastRefusal = Refusal::None;
}

bool CYmDecruncher::readMemberHeader(ArchiveSource& source) {
    return source.readAt(0, MemberHeader) == HeaderSize;
}

bool CYmDecruncher::unpackMember(ArchiveSource& source) {
    if (lhaformat::Lh5Method !=
        std::string_view(reinterpret_cast<const char*>(MemberHeader.data() + lhaformat::MethodAt),
                         lhaformat::Lh5Method.size())) {
        LastRefusal = Refusal::OtherMethod;
        return false;
    }

    std::uint16_t storedCrc = 0;
    if (!locatePackedData(source, storedCrc)) {
        return false;
    }

    const bool decoded = decodeMember(source);
    if (decoded && archiveCrc16(unpackedBytes()) == storedCrc) {
        return true;
    }
    Failed = 1;
    // A cut archive fails whichever way the missing bytes happen to decode; the cut is the cause.
    LastRefusal = PackedCut ? Refusal::Truncated
                  : decoded ? Refusal::CrcMismatch
                            : Refusal::CorruptData;
    Unpacked.reset();
    BlockSize = 0;
    return false;
}

bool CYmDecruncher::decodeMember(ArchiveSource& source) {
    // The earlier block goes first, so that a read error leaves none behind either.
    Unpacked.reset();
    BlockSize = 0;
    const ArchiveBytes packed = source.bytesAt(PackedDataAt, static_cast<std::size_t>(PackedLeft));
    PackedCut = packed.bytes().size() < static_cast<std::size_t>(PackedLeft);
    if (UnpackedSize > 0) {
        Unpacked = allocateByteBlock(static_cast<std::size_t>(UnpackedSize));
        BlockSize = static_cast<std::size_t>(UnpackedSize);
    }
    Failed = Decoder->decodeMember(packed.bytes(), unpackedBytes()) ? 0 : 1;
    return Failed == 0;
}

} // namespace kvadron
