#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kvadron {

// The chip's own source of noise bits: a xorshift generator that lives in the chip, so the
// audio thread shares it with nobody, and that restarts from a fixed seed, so a song rendered
// twice from its start gives the same samples.
//
// Noise that nobody hears still draws its bits, so that the ones a listener hears later are
// the very same. skipBits draws them without stepping through them: each step is linear over
// the bits of the state, so the last bit of a short skip is the parity of the state under a
// mask, and the state itself catches up later with one jump.
class NoiseSource {
public:
    static constexpr std::uint64_t Seed = 0x9E3779B97F4A7C15u;

    void reseed() {
        State = Seed;
        Pending = 0;
    }

    // One uniformly distributed bit, 0 or 1 (the top bit, the best mixed one).
    std::uint16_t nextBit() {
        if (Pending != 0) [[unlikely]] {
            catchUp();
        }
        State = step(State);
        return topBit(State);
    }

    // The same as `count` calls of nextBit (count > 0), giving the last of their bits.
    std::uint16_t skipBits(std::uint32_t count) {
        if (count > MaxPending - Pending) [[unlikely]] {
            return skipFar(count);
        }
        Pending += count;
        return parity(TopBitMasks[Pending] & State);
    }

    // Up to MaxRun draws in a row whose bits do not wait for one another: the k-th of them
    // is a parity of the state as it stands, as in skipBits. beginRun makes room for them
    // among the pending steps, and endRun counts the ones drawn.
    static constexpr std::uint32_t MaxRun = 64;
    struct Run {
        std::uint64_t State;
        std::uint32_t First; // the pending steps once the run's first bit is drawn

        std::uint16_t bit(std::uint32_t draw) const {
            return parity(TopBitMasks[First + draw] & State);
        }
    };
    Run beginRun() {
        if (Pending > MaxPending - MaxRun) [[unlikely]] {
            catchUp();
        }
        return {State, Pending + 1};
    }
    void endRun(std::uint32_t draws) { Pending += draws; }

    // One step of the generator.
    static constexpr std::uint64_t step(std::uint64_t state) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }

    // Equal when both give the same bits from here on, skipped steps taken or not.
    friend bool operator==(const NoiseSource& a, const NoiseSource& b) {
        return a.caughtUp() == b.caughtUp();
    }

private:
    // Steps that skipBits may leave untaken.
    static constexpr std::uint32_t MaxPending = 1023;

    // TopBitMasks[n]: the bits of a state whose parity is the top bit n steps later. The top
    // bit of a linear map M applied n times is row 63 of M^n, which is column 63 of the
    // transposed map applied n times; transposed, each shift turns around and the three
    // steps come in the other order.
    static constexpr std::array<std::uint64_t, MaxPending + 1> TopBitMasks = [] {
        std::array<std::uint64_t, MaxPending + 1> masks{};
        std::uint64_t mask = std::uint64_t{1} << 63;
        for (auto& entry : masks) {
            entry = mask;
            mask ^= mask >> 17;
            mask ^= mask << 7;
            mask ^= mask >> 13;
        }
        return masks;
    }();

    static std::uint16_t topBit(std::uint64_t state) {
        return static_cast<std::uint16_t>(state >> 63);
    }
    static std::uint16_t parity(std::uint64_t bits) {
        bits ^= bits >> 32;
        bits ^= bits >> 16;
        bits ^= bits >> 8;
        bits ^= bits >> 4;
        return static_cast<std::uint16_t>(0x6996u >> (bits & 15u) & 1u);
    }

    // Takes the pending steps.
    void catchUp();
    std::uint64_t caughtUp() const;
    // skipBits for a count that does not fit among the pending steps.
    std::uint16_t skipFar(std::uint32_t count);

    std::uint64_t State = Seed;
    std::uint32_t Pending = 0; // steps drawn but not yet taken by State
};

} // namespace kvadron
