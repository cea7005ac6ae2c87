// What the frame decoders and the effect timers of "YM5!"/"YM6!" songs share.
#pragma once

#include <array>
#include <cstdint>

#include "chip/ChipRegisters.h"
#include "formats/YmEffectFrame.h"
#include "player/CYmEngine.h"
#include "player/PlaybackSnapshot.h"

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

// A slot's fields as values (for a loop that keeps them in locals, and for snapshots), and back.
inline EffectSlotState stateOf(const EffectSlot& slot) {
    return {.Clock = slot.Clock,
            .Period = slot.Period,
            .SamplePos = slot.SamplePos,
            .Step = slot.Step,
            .Voice = slot.Voice,
            .Prescale = slot.Prescale,
            .Kind = slot.Kind,
            .Value = slot.Value,
            .Level = slot.Level};
}

inline void restoreSlot(const EffectSlot& slot, const EffectSlotState& state) {
    slot.Voice = state.Voice;
    slot.Prescale = state.Prescale;
    slot.Kind = state.Kind;
    slot.SamplePos = state.SamplePos;
    slot.Value = state.Value;
    slot.Level = state.Level;
    slot.Clock = state.Clock;
    slot.Period = state.Period;
    slot.Step = state.Step;
}

// A drum slot plays only a drum that the song has and that still has samples left. For the
// engine's slot fields (EffectSlot) and for copies of them (EffectSlotState).
template <typename Slot> bool drumPlayable(const CYmEngine& e, const Slot& slot) {
    return slot.Value < e.DigiDrums.size() && slot.SamplePos < e.DigiDrums[slot.Value].Size;
}

// The length of one song frame in time units.
inline double framePeriod(const CYmEngine& e) {
    return e.Oversampling != 0 ? e.FrameTicksExact : e.FrameSamplesExact;
}

// A frame decoder: DecodeYm6Interleaved and its kin.
using EffectDecoder = void (CYmEngine::*)();

// The fill loop of FillYm5 and FillYm6 while the chip runs through a skipping writer (skipInto):
// it leaves the engine as their own loop does, without the work that only mixing needs
// (CYmEngineEffectSkip.cpp).
void skipWithEffects(CYmEngine& e, EffectDecoder interleavedDecoder,
                     EffectDecoder sequentialDecoder);

} // namespace kvadron
