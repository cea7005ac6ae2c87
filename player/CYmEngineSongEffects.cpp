// Songs with effects ("YM5!", "YM6!"): time slices that end at every frame and every timer
// event, and the effect timers that cut them.
#include "player/CYmEngineSongEffects.h"
#include "chip/ChipRegisters.h"
#include "chip/VolumeTables.h"
#include "player/CYmEngine.h"
#include "player/CYmEngineSongSteps.h"

namespace kvadron {

namespace {

using Decoder = void (CYmEngine::*)();

// The common loop of FillYm5 and FillYm6; they differ only in their decoders.
void FillWithEffects(CYmEngine& e, Decoder interleavedDecoder, Decoder sequentialDecoder) {
    e.Chip.OutCount = 0;
    // A slice that the previous buffer cut off plays to its end first.
    if (e.Chip.MidFrame != 0) {
        e.RunSlice();
        if (e.Chip.MidFrame != 0) {
            return;
        }
    }
    if (SongEndReached(e)) {
        return;
    }
    const double period = FramePeriod(e);
    const Decoder decode = SongInterleaved(e) ? interleavedDecoder : sequentialDecoder;
    WrapLoop(e);
    do {
        if (e.FrameClock >= period) {
            e.FrameClock -= period;
            (e.*decode)();
        }
        e.StepEffects();
        e.RunSlice();
        if (e.Chip.MidFrame == 0 && SongEndReached(e)) {
            return;
        }
        WrapLoop(e);
    } while (e.Chip.OutCount != e.Chip.OutCapacity);
}

// One timer event of a slot. Levels go straight into the channel's volume register, so the
// fixed-level flag stays as the decoder set it; only the low four bits make a level.
void FireSlot(CYmEngine& e, EffectSlot slot) {
    std::uint8_t& volume = e.Chip.ChipRegs[LevelRegister(slot.Voice - 1)];
    switch (slot.Kind) {
    case YmEffectKind::Square:
        slot.Level = slot.Level != 0 ? 0 : slot.Value;
        volume = slot.Level & FixedLevelBits;
        break;
    case YmEffectKind::Drum: {
        if (!DrumPlayable(e, slot)) {
            slot.Voice = 0;
            break;
        }
        const DigiDrum& drum = e.DigiDrums[slot.Value];
        volume = drum.Data[slot.SamplePos] & FixedLevelBits;
        slot.SamplePos += 1;
        if (slot.SamplePos >= drum.Size) {
            slot.Voice = 0; // the last level stays in the register
        }
        break;
    }
    case YmEffectKind::SinusTable:
        volume = e.SinusTable[static_cast<std::size_t>((slot.Value & 0x0F) * 8 + (slot.Step & 7))] &
                 FixedLevelBits;
        slot.Step = (slot.Step + 1) & 7;
        break;
    case YmEffectKind::EnvelopeRestart:
        e.Chip.SetEnvShape(slot.Value & EnvelopeShapeBits);
        break;
    }
}

// Fires the slot if its period just began and gives the time to its next event.
double TimeToNextEvent(CYmEngine& e, EffectSlot slot, double toFrame) {
    if (slot.Voice == 0) {
        return toFrame;
    }
    if (slot.Clock == 0) {
        FireSlot(e, slot);
    }
    return slot.Period - slot.Clock;
}

// RoundHalfEven(slice * 2^32) without a library call on every slice. Below 2^52 a double that
// has 2^52 added keeps no fraction bits, so the addition itself rounds, to nearest with ties to
// even as nearbyint does; a slice is far shorter than that, the rest takes the long way.
std::uint64_t SliceUnits(double slice) {
    constexpr double NoFractionFrom = 4503599627370496.0; // 2^52
    const double units = slice * 4294967296.0;
    if (units >= 0 && units < NoFractionFrom) {
        return static_cast<std::uint64_t>(
            static_cast<std::int64_t>((units + NoFractionFrom) - NoFractionFrom));
    }
    return static_cast<std::uint64_t>(RoundHalfEven(units));
}

void AdvanceClock(EffectSlot slot, double slice) {
    if (slot.Voice != 0) {
        slot.Clock += slice;
        if (slot.Clock >= slot.Period) {
            slot.Clock = 0;
        }
    }
}

} // namespace

void CYmEngine::FillYm5() {
    FillWithEffects(*this, &CYmEngine::DecodeYm5Interleaved, &CYmEngine::DecodeYm5Sequential);
}

void CYmEngine::FillYm6() {
    FillWithEffects(*this, &CYmEngine::DecodeYm6Interleaved, &CYmEngine::DecodeYm6Sequential);
}

void CYmEngine::StepEffects() {
    const double toFrame = FramePeriod(*this) - FrameClock;
    const double toFirst = TimeToNextEvent(*this, FirstSlot(*this), toFrame);
    const double toSecond = TimeToNextEvent(*this, SecondSlot(*this), toFrame);

    // The time to the next event; equal times keep the earlier candidate.
    double slice = toFirst;
    if (toSecond < slice) {
        slice = toSecond;
    }
    if (toFrame < slice) {
        slice = toFrame;
    }
    if (slice < 0) {
        slice = 0; // a clock pushed past its end by a change of unit: the event is due now
    }
    SliceLen = SliceUnits(slice);

    AdvanceClock(FirstSlot(*this), slice);
    AdvanceClock(SecondSlot(*this), slice);
    FrameClock += slice;
}

} // namespace kvadron
