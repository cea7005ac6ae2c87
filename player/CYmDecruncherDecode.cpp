// The LZ77 side of the unpacker: literals and matches, written straight into the member's
// block, which grows between runs of symbols. While the output has room to spare, matches are
// copied in 8-byte steps that may run past their end; the last bytes of the member are written
// exactly.
#include "player/CYmDecruncherDecoder.h"

#include <algorithm>
#include <cstring>

namespace kvadron {

namespace {

constexpr std::ptrdiff_t Step = Lh5Decoder::CopyStep;

// Repeats the `distance` bytes before `to` for `length` bytes, writing up to Step - 1 bytes
// more. Each step reads only bytes written before it: a match closer than a step lays down
// whole periods of its pattern byte by byte until they span a step (or the match ends).
void copyMatchInSteps(std::uint8_t* to, std::ptrdiff_t distance, int length) {
    std::ptrdiff_t done = 0;
    if (distance < Step) {
        const std::ptrdiff_t period = distance * ((Step + distance - 1) / distance);
        for (const std::ptrdiff_t bytewise = std::min<std::ptrdiff_t>(period, length);
             done < bytewise; ++done) {
            to[done] = to[done - distance];
        }
        distance = period;
    }
    for (; done < length; done += Step) {
        std::memcpy(to + done, to + done - distance, Step);
    }
}

// The same, writing no byte past the end of the match.
void copyMatchExactly(std::uint8_t* to, std::ptrdiff_t distance, std::ptrdiff_t length) {
    for (std::ptrdiff_t i = 0; i < length; ++i) {
        to[i] = to[i - distance];
    }
}

} // namespace

inline std::ptrdiff_t Lh5Decoder::decodeDistance(PackedBitReader& bits) const {
    // Position p > 1 stands for the p-bit number 1xx..x, its low p - 1 bits sent after it.
    const int position = AuxTable.decodeSymbol(bits);
    const int extraBits = positionExtraBits(position);
    if (extraBits == 0) {
        return position + 1;
    }
    return ((std::ptrdiff_t{1} << extraBits) | bits.readBits(extraBits)) + 1;
}

Lh5Decoder::Outcome Lh5Decoder::decodeMember(std::span<const std::uint8_t> packed,
                                             UnpackedBlock& out) {
    Bits.start(packed);
    BlockCodes = 0;
    const auto size = static_cast<std::ptrdiff_t>(out.size());
    std::ptrdiff_t done = 0;
    // The end of the packed data, the block's tables and the room are looked at between runs of
    // symbols, never inside one.
    while (done != size) {
        if (Bits.readPastEnd()) {
            return Outcome::PackedDataEnded;
        }
        if (BlockCodes == 0) {
            if (!startBlock()) {
                return Outcome::Corrupt;
            }
            continue; // its tables may have taken the last packed bits
        }
        auto room = static_cast<std::ptrdiff_t>(out.capacity()) - done;
        if (room <= FastRoom && room < size - done) {
            out.grow(static_cast<std::size_t>(done));
            room = static_cast<std::ptrdiff_t>(out.capacity()) - done;
        }
        OutBegin = out.data();
        OutEnd = out.data() + out.capacity();
        std::uint8_t* at = out.data() + done;
        const bool decoded = room > FastRoom
                                 ? decodeSymbols<true>(at, at + std::min(room - FastRoom, RunBytes))
                                 : decodeSymbols<false>(at, OutEnd);
        if (!decoded) {
            return Outcome::Corrupt;
        }
        done = at - OutBegin;
    }
    return Outcome::Decoded;
}

template <bool RoomToSpare> bool Lh5Decoder::decodeSymbols(std::uint8_t*& at, std::uint8_t* stop) {
    // Copies, so that the compiler may keep them in registers: the bytes written could
    // otherwise be the decoder's own fields.
    PackedBitReader bits = Bits;
    std::uint32_t left = BlockCodes;
    const std::uint8_t* const begin = OutBegin;
    std::uint8_t* const end = OutEnd;
    std::uint8_t* to = at;
    bool decoded = true;
    while (left != 0 && to < stop) {
        --left;
        bits.refill(); // enough for the longest symbol, a match with its distance
        const int symbol = CharTable.decodeSymbol(bits);
        if (symbol < LiteralSymbols) {
            *to++ = static_cast<std::uint8_t>(symbol);
            continue;
        }
        const std::ptrdiff_t distance = decodeDistance(bits);
        if (distance > to - begin) {
            decoded = false; // the match would read bytes that were never written
            break;
        }
        if constexpr (RoomToSpare) {
            copyMatchInSteps(to, distance, matchLength(symbol));
            to += matchLength(symbol);
        } else {
            // A match may run past the member's end; the rest of it is not wanted.
            const std::ptrdiff_t length = std::min<std::ptrdiff_t>(matchLength(symbol), end - to);
            copyMatchExactly(to, distance, length);
            to += length;
        }
    }
    Bits = bits;
    BlockCodes = left;
    at = to;
    return decoded;
}

} // namespace kvadron
