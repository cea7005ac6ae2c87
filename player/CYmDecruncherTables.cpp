// The three code tables that begin every "-lh5-" block: the pre-code, the character/length
// code whose lengths are sent through the pre-code, and the position code.
#include "player/CYmDecruncherDecoder.h"

#include <algorithm>
#include <bit>

namespace kvadron {

namespace lf = lhaformat;

namespace {

// A count of 0: the code's one symbol follows, in as many bits as the count.
template <typename Table>
bool readSingleSymbol(PackedBitReader& bits, Table& table, int symbols, int countBits) {
    const int single = static_cast<int>(bits.ReadBits(countBits));
    if (single >= symbols) {
        return false;
    }
    table.SetSingle(single);
    return true;
}

} // namespace

bool Lh5Decoder::StartBlock() {
    const std::uint32_t count = Bits.ReadBits(lf::BlockCountBits);
    BlockCodes = count == 0 ? lf::MaxBlockSymbols : count;
    return ReadAuxLengths(lf::PreSymbols, lf::PreCountBits, lf::PreCodeZerosAfter) &&
           ReadCharLengths() &&
           ReadAuxLengths(lf::PositionSymbols, lf::PositionCountBits, lf::NoZerosField);
}

// The pre-code or the position code, whose lengths are sent as small numbers.
bool Lh5Decoder::ReadAuxLengths(int symbols, int countBits, int zerosAfter) {
    const int n = static_cast<int>(Bits.ReadBits(countBits));
    if (n == 0) {
        return readSingleSymbol(Bits, AuxTable, symbols, countBits);
    }
    // The position code's 4-bit count may say 15: the 15th length is read and not used.
    if (n > static_cast<int>(AuxLengths.size())) {
        return false;
    }
    int i = 0;
    while (i < n) {
        Bits.Refill();
        int length = static_cast<int>(Bits.Peek(lf::SmallLengthBits));
        if (length == lf::SmallLengthEscape) {
            // One more for each 1 bit after the escape, up to the closing 0 bit.
            const auto after =
                static_cast<std::uint16_t>(Bits.Peek(lf::LongestCode) << lf::SmallLengthBits);
            length += std::countl_one(after);
            if (length > lf::LongestCode) {
                return false;
            }
        }
        // An escaped length takes its ones and the closing 0 bit besides.
        Bits.SkipBits(length < lf::SmallLengthEscape
                          ? lf::SmallLengthBits
                          : lf::SmallLengthBits + (length - lf::SmallLengthEscape) + 1);
        AuxLengths[static_cast<std::size_t>(i++)] = static_cast<std::uint8_t>(length);
        if (i == zerosAfter) {
            const int zeros =
                std::min(static_cast<int>(Bits.ReadBits(lf::PreCodeZerosBits)), n - i);
            std::fill_n(AuxLengths.begin() + i, zeros, 0);
            i += zeros;
        }
    }
    std::fill(AuxLengths.begin() + i, AuxLengths.end(), 0);
    return AuxTable.BuildTable(std::span(AuxLengths).first(static_cast<std::size_t>(symbols)));
}

// The character/length code, whose lengths are sent through the pre-code.
bool Lh5Decoder::ReadCharLengths() {
    const int n = static_cast<int>(Bits.ReadBits(lf::CharCountBits));
    if (n == 0) {
        return readSingleSymbol(Bits, CharTable, lf::CharSymbols, lf::CharCountBits);
    }
    if (n > lf::CharSymbols) {
        return false;
    }
    int i = 0;
    while (i < n) {
        Bits.Refill();
        const int symbol = AuxTable.DecodeSymbol(Bits);
        if (symbol >= static_cast<int>(lf::ZeroRuns.size())) {
            CharLengths[static_cast<std::size_t>(i++)] =
                static_cast<std::uint8_t>(symbol - lf::PreLengthOffset);
            continue;
        }
        const lf::ZeroRun& run = lf::ZeroRuns[static_cast<std::size_t>(symbol)];
        const int zeros = run.shortest + static_cast<int>(Bits.ReadBits(run.extraBits));
        if (zeros > lf::CharSymbols - i) {
            return false;
        }
        std::fill_n(CharLengths.begin() + i, zeros, 0);
        i += zeros;
    }
    std::fill(CharLengths.begin() + i, CharLengths.end(), 0);
    return CharTable.BuildTable(CharLengths);
}

} // namespace kvadron
