#pragma once

#include "formats/Lh5Format.h"
#include "player/CYmDecruncherBits.h"
#include "player/CYmDecruncherCode.h"
#include "player/CYmDecruncherOutput.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kvadron {

// Decodes one "-lh5-" stream straight into the block that holds the whole member, so a match
// copies from the bytes already there. Some 20 KB of tables: keep it off the stack.
class Lh5Decoder {
public:
    enum class Outcome : std::uint8_t {
        Decoded,
        // The stream breaks the format: a code table that does not fill its code space or
        // exceeds its limits, or a match that reaches before the first byte.
        Corrupt,
        // The member needs more symbols than its packed data hold.
        PackedDataEnded,
    };

    // Fills `out`, which start() has prepared, to its whole size from `packed`, growing it as
    // the output needs.
    Outcome decodeMember(std::span<const std::uint8_t> packed, UnpackedBlock& out);

    // Matches are copied this many bytes at a time while the output has room to spare.
    static constexpr std::ptrdiff_t CopyStep = 8;

private:
    // Output room for a match and the bytes its copy in steps may write past its end.
    static constexpr std::ptrdiff_t FastRoom = MaxMatch + CopyStep;
    // The most output decoded between two looks at the packed data's end, so that a stream
    // that runs on past it is stopped soon after.
    static constexpr std::ptrdiff_t RunBytes = std::ptrdiff_t{1} << 20;

    // The LZ77 loop over the rest of the block, up to `stop`: RoomToSpare where the output has
    // FastRoom bytes past `stop`, and without it at the end of the member.
    template <bool RoomToSpare> bool decodeSymbols(std::uint8_t*& at, std::uint8_t* stop);
    std::ptrdiff_t decodeDistance(PackedBitReader& bits) const;

    // The three code tables that begin every block.
    bool startBlock();
    bool readAuxLengths(int symbols, int countBits, int zerosAfter);
    bool readCharLengths();

    PackedBitReader Bits;
    std::uint32_t BlockCodes = 0; // symbols left in the current block
    const std::uint8_t* OutBegin = nullptr;
    std::uint8_t* OutEnd = nullptr;
    CharCodeTable CharTable;
    AuxCodeTable AuxTable; // the pre-code while the block's tables are read, then positions
    std::array<std::uint8_t, CharSymbols> CharLengths{};
    std::array<std::uint16_t, CharSymbols> CharsInUse{}; // in order, while read
    std::array<std::uint8_t, PreSymbols> AuxLengths{};
};

} // namespace kvadron
