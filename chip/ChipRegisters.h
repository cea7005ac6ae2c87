#pragma once

// Where each setting lives in the register image R0..R13, and the tick the generators count.
// Period pairs are fine byte first, so each pair reads as one little-endian word.

#include <cstddef>
#include <cstdint>

namespace kvadron {

inline constexpr std::size_t ChipRegisterCount = 14;

// The tone, noise and envelope generators step once a tick of this many chip clock cycles.
inline constexpr std::uint32_t ChipCyclesPerTick = 8;
// The timers of a song's effects count at 1.25 times the chip clock.
inline constexpr double TimerClocksPerChipCycle = 1.25;

// Tone period of channel c: fine byte at R(2c), coarse (low 4 bits) at R(2c + 1).
constexpr std::size_t toneFineRegister(int channel) {
    return static_cast<std::size_t>(2 * channel);
}
constexpr std::size_t toneCoarseRegister(int channel) {
    return toneFineRegister(channel) + 1;
}
inline constexpr std::size_t NoisePeriodRegister = 6;
// Bits 0-2 set turn tone A/B/C off, bits 3-5 set turn noise on A/B/C off.
inline constexpr std::size_t MixerRegister = 7;
constexpr std::uint8_t toneOffBit(int channel) {
    return static_cast<std::uint8_t>(1u << channel);
}
constexpr std::uint8_t noiseOffBit(int channel) {
    return static_cast<std::uint8_t>(1u << (3 + channel));
}
// Level of channel c: bits 0-3 a fixed level, bit 4 set = follow the envelope.
constexpr std::size_t levelRegister(int channel) {
    return static_cast<std::size_t>(8 + channel);
}
inline constexpr std::uint8_t FollowEnvelopeBit = 1u << 4;
inline constexpr std::size_t EnvelopePeriodFineRegister = 11;
inline constexpr std::size_t EnvelopePeriodCoarseRegister = 12;
inline constexpr std::size_t EnvelopeShapeRegister = 13;
// Shape bit 2 set: the envelope starts at the bottom and rises.
inline constexpr std::uint8_t EnvelopeAttackBit = 1u << 2;

// The bits each register holds; a frame's byte is masked to them before it is stored.
inline constexpr std::uint8_t ToneCoarseBits = 0x0F;
inline constexpr std::uint8_t NoisePeriodBits = 0x1F;
inline constexpr std::uint8_t MixerBits = 0x3F;
inline constexpr std::uint8_t LevelBits = 0x1F;
inline constexpr std::uint8_t FixedLevelBits = 0x0F;
inline constexpr std::uint8_t EnvelopeShapeBits = 0x0F;
// A frame whose shape byte is this leaves the running envelope alone.
inline constexpr std::uint8_t KeepEnvelopeShape = 0xFF;

} // namespace kvadron
