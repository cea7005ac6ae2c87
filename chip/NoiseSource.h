#pragma once

#include <cstdint>

namespace kvadron {

// The chip's own source of noise bits: a xorshift generator that lives in the chip, so the
// audio thread shares it with nobody, and that restarts from a fixed seed, so a song rendered
// twice from its start gives the same samples.
class NoiseSource {
public:
    static constexpr std::uint64_t Seed = 0x9E3779B97F4A7C15u;

    void Reseed() { State = Seed; }

    // One uniformly distributed bit, 0 or 1 (the top bit, the best mixed one).
    std::uint16_t NextBit() {
        State ^= State << 13;
        State ^= State >> 7;
        State ^= State << 17;
        return static_cast<std::uint16_t>(State >> 63);
    }

    friend bool operator==(const NoiseSource&, const NoiseSource&) = default;

private:
    std::uint64_t State = Seed;
};

} // namespace kvadron
