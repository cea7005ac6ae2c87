#pragma once

#include "player/CYmDecruncherFormat.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace kvadron {

class ArchiveSource;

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
        TooLarge,    // an unpacked size that is negative or more than the packed data can hold
        CorruptData, // a code table, a length or a match distance that breaks the format
        CrcMismatch, // decoded, but the data do not match the member's CRC
    };

    static constexpr std::size_t HeaderSize = lhaformat::BaseHeaderSize;
    static constexpr std::size_t WindowSize = 8192;

    CYmDecruncher();
    ~CYmDecruncher();
    CYmDecruncher(const CYmDecruncher&) = delete;
    CYmDecruncher& operator=(const CYmDecruncher&) = delete;

    // Unpacks the first member of the named archive. False for a missing file, another method
    // or a damaged member (see refusal()); throws InOutError when the file cannot be opened or
    // read or is shorter than the 22-byte header. The file is closed on every path.
    bool Unpack(const std::string& fileName);
    // The same for an archive already in memory, which needs to live only for the call. Never
    // throws for the archive's contents: one shorter than the header is refused (BadHeader)
    // and, like a missing file, changes nothing.
    bool Unpack(std::span<const std::uint8_t> archive);

    // The unpacked member, or nullptr. Valid until the next Unpack that gets as far as
    // allocating, a failed decode, or destruction.
    const std::uint8_t* unpacked() const { return Unpacked.get(); }
    // The unpacked size as the member header gives it (offset 11, little-endian). After a
    // refused Unpack the header is the refused file's; use unpackedBytes() to stay in bounds.
    std::int32_t unpackedSize() const;
    // The block that unpacked() points at, with its own length.
    std::span<const std::uint8_t> unpackedBytes() const { return {Unpacked.get(), BlockSize}; }
    // The same block for its one writer: the song parser converts drum samples in place.
    std::span<std::uint8_t> unpackedBytes() { return {Unpacked.get(), BlockSize}; }
    const std::array<std::uint8_t, HeaderSize>& memberHeader() const { return MemberHeader; }
    bool failed() const { return Failed != 0; }
    Refusal refusal() const { return LastRefusal; }

private:
    static constexpr int CharSymbols = 510;
    static constexpr int PositionSymbols = 14;
    static constexpr int PreSymbols = 19;
    static constexpr int TreeNodes = 2 * CharSymbols - 1;
    static constexpr int CharTableBits = 12;
    static constexpr int AuxTableBits = 8;

    // What both entries share once the archive is open: a fresh start, then the member.
    void StartUnpack();
    bool ReadMemberHeader(ArchiveSource& source);
    bool UnpackMember(ArchiveSource& source);
    // Header and packed-data start, by header level.
    bool LocatePackedData(ArchiveSource& source, std::uint16_t& storedCrc);

    // Input and bit reader; the per-symbol steps are inline below.
    std::uint8_t ReadPackedByte();
    void FillInBuf();
    void SkipBits(int n);
    std::uint16_t ReadBits(int n);
    void StartBitReader();

    // Decoder.
    void DecodeMember();
    void DecodeChunk(int count, std::uint8_t* window);
    int DecodeChar();
    int DecodePosition();
    void CopyMatch(int& r, int count, std::uint8_t* window);
    void Fail();

    // Code tables.
    void ReadAuxLengths(int symbols, int countBits, int special);
    void ReadCharLengths();
    void BuildTable(int symbols, const std::uint8_t* lengths, int tableBits, std::uint16_t* table);
    int WalkTree(int node, int bit, int symbols) const;

    // The archive being unpacked, only while Unpack runs, and where its next block is read.
    ArchiveSource* Source = nullptr;
    std::uint64_t NextBlockAt = 0;
    std::array<std::uint8_t, HeaderSize> MemberHeader{};
    std::int32_t OutLength = 0;
    std::uint16_t Bits = 0;
    std::uint16_t PendingByte = 0;
    std::uint16_t PendingBits = 0;
    std::array<std::uint8_t, 8192> InBuf{};
    std::uint16_t InPos = 0;
    // Children of the tree nodes; unsigned like the lookup tables, so one walk serves both.
    std::array<std::uint16_t, TreeNodes> TreeLeft{};
    std::array<std::uint16_t, TreeNodes> TreeRight{};
    std::array<std::uint16_t, 256> AuxTable{};
    std::array<std::uint8_t, PreSymbols> AuxLengths{};
    std::array<std::uint16_t, 4096> CharTable{};
    std::array<std::uint8_t, CharSymbols> CharLengths{};
    std::uint16_t BlockCodes = 0;
    std::unique_ptr<std::uint8_t[]> Unpacked;
    std::size_t BlockSize = 0;
    std::uint8_t Failed = 0;
    std::int32_t PackedLeft = 0;
    std::int32_t UnpackedSize = 0;
    // Decoder state that carries from one chunk to the next; members rather than unit-level
    // variables, so that two unpackers could run side by side.
    int MatchLeft = 0; // match bytes still to copy
    std::uint16_t CopyPos = 0;
    Refusal LastRefusal = Refusal::None;
};

inline std::uint8_t CYmDecruncher::ReadPackedByte() {
    if (InPos == 0) {
        FillInBuf();
    }
    const std::uint8_t byte = InBuf[InPos];
    InPos = static_cast<std::uint16_t>((InPos + 1) & (InBuf.size() - 1));
    return byte;
}

// Shifts n bits (0..16) out of Bits and refills it from the packed stream.
inline void CYmDecruncher::SkipBits(int n) {
    Bits = static_cast<std::uint16_t>(Bits << n);
    while (n > PendingBits) {
        n -= PendingBits;
        Bits = static_cast<std::uint16_t>(Bits | (PendingByte << n));
        if (PackedLeft != 0) {
            --PackedLeft;
            PendingByte = ReadPackedByte();
        } else {
            PendingByte = 0; // the stream is padded with zero bytes past the packed size
        }
        PendingBits = 8;
    }
    PendingBits = static_cast<std::uint16_t>(PendingBits - n);
    Bits = static_cast<std::uint16_t>(Bits | (PendingByte >> PendingBits));
}

inline std::uint16_t CYmDecruncher::ReadBits(int n) {
    const auto value = static_cast<std::uint16_t>(Bits >> (16 - n));
    SkipBits(n);
    return value;
}

} // namespace kvadron
