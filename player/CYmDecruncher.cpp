// The unpacker's entry points: the file and the in-memory archive share one way through the
// member, from the method check to the integrity check of the result.
#include "player/CYmDecruncher.h"
#include "formats/ArchiveCrc.h"
#include "player/ArchiveSource.h"

#include "platform/text/FileErrors.h"

#include <filesystem>

namespace kvadron {

CYmDecruncher::CYmDecruncher() = default;
CYmDecruncher::~CYmDecruncher() = default;

bool CYmDecruncher::Unpack(const std::string& fileName) {
    std::error_code ignored;
    if (!std::filesystem::exists(fileName, ignored)) {
        LastRefusal = Refusal::Missing;
        return false;
    }
    StartUnpack();
    FileArchiveSource file(fileName); // closed on every way out, the exceptions included
    if (!ReadMemberHeader(file)) {
        throw InOutError("Read beyond end of file \"" + fileName + "\"");
    }
    return UnpackMember(file);
}

bool CYmDecruncher::Unpack(std::span<const std::uint8_t> archive) {
    if (archive.size() < HeaderSize) {
        LastRefusal = Refusal::BadHeader;
        return false;
    }
    StartUnpack();
    MemoryArchiveSource memory(archive);
    ReadMemberHeader(memory);
    return UnpackMember(memory);
}

void CYmDecruncher::StartUnpack() {
    Failed = 0;
    PackedLeft = 0;
    UnpackedSize = 0;
    MemberHeader.fill(0);
    LastRefusal = Refusal::None;
}

bool CYmDecruncher::ReadMemberHeader(ArchiveSource& source) {
    return source.readAt(0, MemberHeader) == HeaderSize;
}

bool CYmDecruncher::UnpackMember(ArchiveSource& source) {
    if (lhaformat::Lh5Method !=
        std::string_view(reinterpret_cast<const char*>(MemberHeader.data() + lhaformat::MethodAt),
                         lhaformat::Lh5Method.size())) {
        LastRefusal = Refusal::OtherMethod;
        return false;
    }

    std::uint16_t storedCrc = 0;
    if (!LocatePackedData(source, storedCrc)) {
        return false;
    }

    Unpacked.reset();
    BlockSize = 0;
    if (UnpackedSize > 0) {
        Unpacked =
            std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(UnpackedSize));
        BlockSize = static_cast<std::size_t>(UnpackedSize);
    }

    // The decoder reads its blocks through Source, which lives only for this call.
    struct ForgetSourceOnExit {
        ArchiveSource*& source;
        ~ForgetSourceOnExit() { source = nullptr; }
    } forgetSource{Source};
    Source = &source;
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

} // namespace kvadron
