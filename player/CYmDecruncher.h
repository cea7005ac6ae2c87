#pragma once

#include "formats/LhaHeader.h"
#include "player/CYmDecruncherOutput.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace kvadron {

class ArchiveSource;
class Lh5Decoder;

// Unpacks the first member of an LHA archive packed with "-lh5-" (static Huffman blocks over an
// 8 KB LZ77 window) into one memory block that it owns. The engine keeps one for its whole life;
// the song parser and the frame readers read the song straight out of unpacked().
class CYmDecruncher {
public:
    // Why the last Unpack returned false; tools use it to say what is wrong with a file.
    enum class Refusal : std::uint8_t {
        None,        // the last Unpack succeeded (or none ran yet)
        Missing,     // no file of that name
        OtherMethod, // bytes 2..6 are not "-lh5-" (a plain YM file, another method)
        BadHeader,   // unknown header level, or a header that does not fit the file
        TooLarge,    // an unpacked size over MaxUnpackedBytes (256 MiB)
        CorruptData, // a code table, a length or a match distance that breaks the format
        CrcMismatch, // decoded, but the data do not match the member's CRC
        Truncated,   // the archive ends before the member's packed size; nothing was decoded
        ShortData,   // the packed data end before the member's unpacked size is reached
    };

    static constexpr std::size_t HeaderSize = BaseHeaderSize;

    CYmDecruncher();
    ~CYmDecruncher();
    CYmDecruncher(const CYmDecruncher&) = delete;
    CYmDecruncher& operator=(const CYmDecruncher&) = delete;

    // Unpacks the first member of the named archive. False for a missing file, another method
    // or a damaged member (see refusal()); throws InOutError when the file cannot be opened or
    // read, is no regular file (a folder, a FIFO, a device: refused without waiting on it) or
    // is shorter than the 22-byte header. The file is closed on every path.
    bool Unpack(const std::string& fileName);
    // The same for an archive already in memory, which needs to live only for the call. Never
    // throws for the archive's contents: one shorter than the header is refused (BadHeader)
    // and, like a missing file, changes nothing.
    bool Unpack(std::span<const std::uint8_t> archive);

    // The unpacked member, or nullptr. Valid until the next Unpack that gets as far as
    // allocating, a failed decode, or destruction.
    const std::uint8_t* unpacked() const { return unpackedBytes().data(); }
    // The unpacked size as the member header gives it (offset 11, little-endian). After a
    // refused Unpack the header is the refused file's; use unpackedBytes() to stay in bounds.
    std::int32_t unpackedSize() const;
    // The block that unpacked() points at, with its own length.
    std::span<const std::uint8_t> unpackedBytes() const { return Unpacked.bytes(); }
    // The same block for its one writer: the song parser converts drum samples in place.
    std::span<std::uint8_t> unpackedBytes() { return Unpacked.bytes(); }
    const std::array<std::uint8_t, HeaderSize>& memberHeader() const { return MemberHeader; }
    bool failed() const { return Failed != 0; }
    Refusal refusal() const { return LastRefusal; }

private:
    // What both entries share once the archive is open: a fresh start, then the member.
    void startUnpack();
    bool readMemberHeader(ArchiveSource& source);
    bool unpackMember(ArchiveSource& source);
    // Header and packed-data start, by header level.
    bool locatePackedData(ArchiveSource& source, std::uint16_t& storedCrc);
    // Reads the packed data and decodes them into a new block, which it leaves only when they
    // decode; sets the refusal when they do not.
    bool decodeMember(ArchiveSource& source);

    std::array<std::uint8_t, HeaderSize> MemberHeader{};
    // Where the packed data begin in the archive, and how many bytes they are.
    std::uint64_t PackedDataAt = 0;
    std::int32_t PackedLeft = 0;
    std::int32_t UnpackedSize = 0;
    UnpackedBlock Unpacked;
    std::uint8_t Failed = 0;
    Refusal LastRefusal = Refusal::None;
    std::unique_ptr<Lh5Decoder> Decoder;
};

} // namespace kvadron
