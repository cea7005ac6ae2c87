// The LZ77 side of the unpacker: literals and matches, written straight into the member's
// block. While the output has room to spare, matches are copied in 8-byte steps that may run
// past their end; the last bytes of the member are written exactly.
#include "player/CYmDecruncherDecoder.h"

#include <algorithm>
#include <cstring>

namespace kvadron {

namespace lf = lhaformat;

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
    const int extraBits = lf::positionExtraBits(position);
    if (extraBits == 0) {
        return position + 1;
    }
    return ((std::ptrdiff_t{1} << extraBits) | bits.readBits(extraBits)) + 1;
}

bool Lh5Decoder::decodeMember(std::span<const std::uint8_t> packed, std::span<std::uint8_t> out) {
    Bits.start(packed);
    BlockCodes = 0;
    OutBegin = out.data();
    OutEnd = out.data() + out.size();
    std::uint8_t* at = out.data();
    while (at != OutEnd) {
        if (BlockCodes == 0 && !startBlock()) {
            return false;
        }
        const bool decoded = OutEnd - at > FastRoom ? decodeSymbols<true>(at, OutEnd - FastRoom)
                                                    : decodeSymbols<false>(at, OutEnd);
        if (!decoded) {
            return false;
        }
    }
    return true;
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
        if (symbol < lf::LiteralSymbols) {
            *to++ = static_cast<std::uint8_t>(symbol);
            continue;
        }
        const std::ptrdiff_t distance = decodeDistance(bits);
        if (distance > to - begin) {
            decoded = false; // the match would read bytes that were never written
            break;
        }
        if constexpr (RoomToSpare) {
            copyMatchInSteps(to, distance, lf::matchLength(symbol));
            to += lf::matchLength(symbol);
        } else {
            // A match may run past the member's end; the rest of it is not wanted.
            const std::ptrdiff_t length =
                std::min<std::ptrdiff_t>(lf::matchLength(symbol), end - to);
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
