// What the effect timers of "YM5!"/"YM6!" songs do at an event and how a slice's length is
// rounded: shared by StepEffects, on the engine's own slot fields (EffectSlot), and the skipping
// loop's general step, on copies of them (EffectSlotState), so that both make the same events
// from the same arithmetic. The skipping loop's quiet slices make the same events with what
// they need looked up once (CYmEngineEffectSkip.cpp); player_skip_test holds them to these.
#pragma once

#include <cstddef>
#include <cstdint>

#include "chip/ChipRegisters.h"
#include "chip/VolumeTables.h"
#include "formats/YmEffectFrame.h"
#include "player/CYmEngine.h"
#include "player/CYmEngineSongEffects.h"

namespace kvadron {

// One timer event of a slot. Levels go straight into the channel's volume register, so the
// fixed-level flag stays as the decoder set it; only the low four bits make a level. Slot is
// EffectSlot, whose fields are references, or a reference to an EffectSlotState.
template <typename Slot> void fireEffectSlot(CYmEngine& e, Slot slot) {
    std::uint8_t& volume = e.Chip.ChipRegs[levelRegister(slot.Voice - 1)];
    switch (slot.Kind) {
    case YmEffectKind::Square:
        slot.Level = slot.Level != 0 ? 0 : slot.Value;
        volume = slot.Level & FixedLevelBits;
        break;
    case YmEffectKind::Drum: {
        if (!drumPlayable(e, slot)) {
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

// RoundHalfEven(slice * 2^32) without a library call on every slice. Below 2^52 a double that
// has 2^52 added keeps no fraction bits, so the addition itself rounds, to nearest with ties to
// even as nearbyint does; a slice is far shorter than that, the rest takes the long way.
inline std::uint64_t sliceUnits(double slice) {
    constexpr double NoFractionFrom = 4503599627370496.0; // 2^52
    const double units = slice * 4294967296.0;
    if (units >= 0 && units < NoFractionFrom) {
        return static_cast<std::uint64_t>(
            static_cast<std::int64_t>((units + NoFractionFrom) - NoFractionFrom));
    }
    return static_cast<std::uint64_t>(roundHalfEven(units));
}

} // namespace kvadron
