// What the frame decoders and the effect timers of "YM5!"/"YM6!" songs share.
#pragma once

#include <array>
#include <cstdint>

#include "chip/ChipRegisters.h"
#include "formats/YmEffectFrame.h"
#include "player/CYmEngine.h"

namespace kvadron {

// Mixer bits that switch tone and noise off on a channel (1 = A, 2 = B, 3 = C; 0 = none).
inline constexpr std::array<std::uint8_t, 4> ChannelMixerMask = {
    0x00, toneOffBit(0) | noiseOffBit(0), toneOffBit(1) | noiseOffBit(1),
    toneOffBit(2) | noiseOffBit(2)};

// The fields of one effect slot, so that both slots go through the same code.
struct EffectSlot {
    std::uint8_t& Voice;
    std::uint8_t& Prescale;
    YmEffectKind& Kind;
    std::int32_t& SamplePos;
    std::uint8_t& Value;
    std::uint8_t& Level;
    double& Clock;
    double& Period;
    std::uint32_t& Step;
};

inline EffectSlot firstSlot(CYmEngine& e) {
    return {e.FxVoice1, e.FxPrescale1, e.FxKind1,   e.FxSamplePos1, e.FxValue1,
            e.FxLevel1, e.FxClock1,    e.FxPeriod1, e.FxStep1};
}

inline EffectSlot secondSlot(CYmEngine& e) {
    return {e.FxVoice2, e.FxPrescale2, e.FxKind2,   e.FxSamplePos2, e.FxValue2,
            e.FxLevel2, e.FxClock2,    e.FxPeriod2, e.FxStep2};
}

// A drum slot plays only a drum that the song has and that still has samples left.
inline bool drumPlayable(const CYmEngine& e, const EffectSlot& slot) {
    return slot.Value < e.DigiDrums.size() && slot.SamplePos < e.DigiDrums[slot.Value].Size;
}

// The length of one song frame in time units.
inline double framePeriod(const CYmEngine& e) {
    return e.Oversampling != 0 ? e.FrameTicksExact : e.FrameSamplesExact;
}

} // namespace kvadron
