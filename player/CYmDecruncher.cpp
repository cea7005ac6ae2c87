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
    UnpackedSize = 0;
    MemberHeader.fill(0);
    LastRefusal = Refusal::None;
}

bool CYmDecruncher::readMemberHeader(ArchiveSource& source) {
    return source.readAt(0, MemberHeader) == HeaderSize;
}

bool CYmDecruncher::unpackMember(ArchiveSource& source) {
    if (Lh5Method != std::string_view(reinterpret_cast<const char*>(MemberHeader.data() + MethodAt),
                                      Lh5Method.size())) {
        LastRefusal = Refusal::OtherMethod;
        return false;
    }

    std::uint16_t storedCrc = 0;
    if (!locatePackedData(source, storedCrc)) {
        return false;
    }

    if (decodeMember(source)) {
        if (archiveCrc16(unpackedBytes()) == storedCrc) {
            return true;
        }
        LastRefusal = Refusal::CrcMismatch;
    }
    Failed = 1;
    Unpacked.reset();
    return false;
}

bool CYmDecruncher::decodeMember(ArchiveSource& source) {
    // The earlier block goes first, so that a read error leaves none behind either.
    Unpacked.reset();
    const ArchiveBytes packed = source.bytesAt(PackedDataAt, static_cast<std::size_t>(PackedLeft));
    if (packed.bytes().size() < static_cast<std::size_t>(PackedLeft)) {
        // Only from a source that cannot tell its length; the others are refused before this.
        LastRefusal = Refusal::Truncated;
        return false;
    }
    Lh5Decoder::Outcome outcome = Lh5Decoder::Outcome::Corrupt;
    try {
        Unpacked.start(static_cast<std::size_t>(UnpackedSize), packed.bytes().size());
        outcome = Decoder->decodeMember(packed.bytes(), Unpacked);
    } catch (...) {
        Unpacked.reset(); // no half-grown block is left behind when memory runs out
        throw;
    }
    switch (outcome) {
    case Lh5Decoder::Outcome::Decoded:
        return true;
    case Lh5Decoder::Outcome::Corrupt:
        LastRefusal = Refusal::CorruptData;
        return false;
    case Lh5Decoder::Outcome::PackedDataEnded:
        LastRefusal = Refusal::ShortData;
        return false;
    }
    return false;
}

} // namespace kvadron
