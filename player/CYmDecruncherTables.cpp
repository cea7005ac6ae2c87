// The three code tables that begin every "-lh5-" block: the pre-code, the character/length
// code whose lengths are sent through the pre-code, and the position code.
#include "player/CYmDecruncherDecoder.h"

#include <algorithm>
#include <bit>

namespace kvadron {

namespace {

// A count of 0: the code's one symbol follows, in as many bits as the count.
template <typename Table>
bool readSingleSymbol(PackedBitReader& bits, Table& table, int symbols, int countBits) {
    const int single = static_cast<int>(bits.readBits(countBits));
    if (single >= symbols) {
        return false;
    }
    table.setSingle(single);
    return true;
}

} // namespace

bool Lh5Decoder::startBlock() {
    const std::uint32_t count = Bits.readBits(BlockCountBits);
    BlockCodes = count == 0 ? MaxBlockSymbols : count;
    return readAuxLengths(PreSymbols, PreCountBits, PreCodeZerosAfter) && readCharLengths() &&
           readAuxLengths(PositionSymbols, PositionCountBits, NoZerosField);
}

// The pre-code or the position code, whose lengths are sent as small numbers.
bool Lh5Decoder::readAuxLengths(int symbols, int countBits, int zerosAfter) {
    const int n = static_cast<int>(Bits.readBits(countBits));
    if (n == 0) {
        return readSingleSymbol(Bits, AuxTable, symbols, countBits);
    }
    // The position code's 4-bit count may say 15: the 15th length is read and not used.
    if (n > static_cast<int>(AuxLengths.size())) {
        return false;
    }
    int i = 0;
    while (i < n) {
        Bits.refill();
        int length = static_cast<int>(Bits.peek(SmallLengthBits));
        if (length == SmallLengthEscape) {
            // One more for each 1 bit after the escape, up to the closing 0 bit.
            const auto after =
                static_cast<std::uint16_t>(Bits.peek(LongestCode) << SmallLengthBits);
            length += std::countl_one(after);
            if (length > LongestCode) {
                return false;
            }
        }
        // An escaped length takes its ones and the closing 0 bit besides.
        Bits.skipBits(length < SmallLengthEscape
                          ? SmallLengthBits
                          : SmallLengthBits + (length - SmallLengthEscape) + 1);
        AuxLengths[static_cast<std::size_t>(i++)] = static_cast<std::uint8_t>(length);
        if (i == zerosAfter) {
            const int zeros = std::min(static_cast<int>(Bits.readBits(PreCodeZerosBits)), n - i);
            std::fill_n(AuxLengths.begin() + i, zeros, 0);
            i += zeros;
        }
    }
    std::fill(AuxLengths.begin() + i, AuxLengths.end(), 0);
    return AuxTable.buildTable(std::span(AuxLengths).first(static_cast<std::size_t>(symbols)));
}

// The character/length code, whose lengths are sent through the pre-code.
bool Lh5Decoder::readCharLengths() {
    const int n = static_cast<int>(Bits.readBits(CharCountBits));
    if (n == 0) {
        return readSingleSymbol(Bits, CharTable, CharSymbols, CharCountBits);
    }
    if (n > CharSymbols) {
        return false;
    }
    int i = 0;
    std::size_t inUse = 0;
    while (i < n) {
        Bits.refill();
        const int symbol = AuxTable.decodeSymbol(Bits);
        if (symbol >= static_cast<int>(ZeroRuns.size())) {
            CharsInUse[inUse++] = static_cast<std::uint16_t>(i);
            CharLengths[static_cast<std::size_t>(i++)] =
                static_cast<std::uint8_t>(symbol - PreLengthOffset);
            continue;
        }
        const ZeroRun& run = ZeroRuns[static_cast<std::size_t>(symbol)];
        const int zeros = run.Shortest + static_cast<int>(Bits.readBits(run.ExtraBits));
        if (zeros > CharSymbols - i) {
            return false;
        }
        std::fill_n(CharLengths.begin() + i, zeros, 0);
        i += zeros;
    }
    // The table needs only the symbols in use, as they were sent.
    return CharTable.buildTable(std::span(CharLengths).first(static_cast<std::size_t>(i)),
                                std::span(CharsInUse).first(inUse));
}

} // namespace kvadron
