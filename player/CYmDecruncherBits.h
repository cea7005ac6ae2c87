#pragma once

#include "formats/Bytes.h"

#include <cstdint>
#include <span>

namespace kvadron {

// The packed stream, first bit first, through a 64-bit buffer that is topped up eight bytes at
// a time. Past the end of the packed data the stream reads as zero bytes, as LHA pads it.
class PackedBitReader {
public:
    // Bits a refill leaves at least: enough for a whole symbol, the longest being a match with
    // two 16-bit codes and 12 position bits.
    static constexpr int BitsAfterRefill = 56;

    void start(std::span<const std::uint8_t> packed) {
        Next = packed.data();
        End = packed.data() + packed.size();
        Window = 0;
        Held = 0;
        PaddingBits = 0;
        refill();
    }

    void refill() {
        if (End - Next >= 8) {
            // Whole bytes go in below the bits held; those that did not fit come again next
            // time, at the same place, so ORing them in twice does no harm.
            Window |= loadBe64(Next) >> Held;
            Next += (63 - Held) >> 3;
            Held |= BitsAfterRefill;
        } else {
            refillNearEnd();
        }
    }

    // The next n bits (0..32) without taking them; n must not exceed the bits held.
    std::uint32_t peek(int n) const {
        return static_cast<std::uint32_t>((Window >> 1) >> (63 - n));
    }

    void skipBits(int n) {
        Window <<= n;
        Held -= n;
    }

    // Whether bits past the end of the packed data have been taken: a member that needs more
    // symbols after that holds fewer packed bytes than its symbols need.
    bool readPastEnd() const { return PaddingBits > Held; }

    // Takes n bits (0..16).
    std::uint32_t readBits(int n) {
        if (Held < n) {
            refill();
        }
        const std::uint32_t value = peek(n);
        skipBits(n);
        return value;
    }

private:
    void refillNearEnd() {
        for (; Held <= BitsAfterRefill; Held += 8) {
            std::uint64_t byte = 0;
            if (Next < End) {
                byte = *Next++;
            } else {
                PaddingBits += 8;
            }
            Window |= byte << (BitsAfterRefill - Held);
        }
    }

    const std::uint8_t* Next = nullptr;
    const std::uint8_t* End = nullptr;
    // The next bits, first in bit 63; below those held, zeros or the stream's own next bits.
    std::uint64_t Window = 0;
    int Held = 0;
    // The padding's zero bits that went into Window; those not among the Held were taken.
    int PaddingBits = 0;
};

} // namespace kvadron
