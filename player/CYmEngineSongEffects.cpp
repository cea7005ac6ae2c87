// Songs with effects ("YM5!", "YM6!"): time slices that end at every frame and every timer
// event, and the effect timers that cut them.
#include "player/CYmEngineSongEffects.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "chip/ChipRegisters.h"
#include "chip/FixedPoint.h"
#include "chip/SkipWriter.h"
#include "player/CYmEngine.h"
#include "player/CYmEngineEffectTimers.h"
#include "player/CYmEngineSongSteps.h"

namespace kvadron {

namespace {

using ChipRegisters = std::array<std::uint8_t, ChipRegisterCount>;

// An envelope restart changes the chip even when it leaves the same values behind; the other
// kinds only write a level register. A slot fires when its period begins.
bool restartDue(const EffectSlot& slot) {
    return slot.Voice != 0 && slot.Clock == 0 && slot.Kind == YmEffectKind::EnvelopeRestart;
}

// The registers as two overlapping words: the tests below run on every slice, too often for
// memcmp or for byte stores read back as words.
struct RegisterWords {
    std::uint64_t Low = 0;
    std::uint64_t High = 0;

    explicit RegisterWords(const ChipRegisters& regs) {
        static_assert(ChipRegisterCount > 8 && ChipRegisterCount <= 16);
        std::memcpy(&Low, regs.data(), 8);
        std::memcpy(&High, regs.data() + (ChipRegisterCount - 8), 8);
    }
};

// Masks of the registers compared: all of them, or all but the channels' levels.
constexpr ChipRegisters AllRegisters = [] {
    ChipRegisters mask{};
    mask.fill(0xFF);
    return mask;
}();
constexpr ChipRegisters AllButLevels = [] {
    ChipRegisters mask = AllRegisters;
    for (int c = 0; c < ChipChannels; ++c) {
        mask[levelRegister(c)] = 0;
    }
    return mask;
}();

bool sameRegisters(const ChipRegisters& a, const ChipRegisters& b, const ChipRegisters& mask) {
    const RegisterWords x(a);
    const RegisterWords y(b);
    const RegisterWords m(mask);
    return (((x.Low ^ y.Low) & m.Low) | ((x.High ^ y.High) & m.High)) == 0;
}

// The effect timers cut a frame into slices, and most of their events only write a level
// register: a drum sample, a square's edge, a step of a table. Such slices play as one run of
// the chip, which is told the level writes to make on its way; the writer's set-up and wind-down
// then come once a run instead of once a slice. The deferred ticks wait in the chip's FrameLen
// and play, from the registers they started with, before anything else changes the chip and
// before the fill returns: before a frame or an envelope restart. A slice is deferred only
// while the buffer surely holds every sample the deferred ticks make (a sample takes at least
// the whole ticks of the step), so that such a run never stops at a full buffer.
class DeferredRun {
public:
    explicit DeferredRun(CYmEngine& engine) : E(engine) {}

    // The slice just timed: deferred, or played on its own.
    void runSlice() {
        if (mayDefer(E.Chip.FrameLen + E.SliceLen)) {
            E.Chip.FrameLen += E.SliceLen;
            if (!Pending) {
                Pending = true;
                StartRegs = E.Chip.ChipRegs;
                EndRegs = StartRegs;
            }
            return;
        }
        flush();
        E.RunSlice();
    }

    // Plays the deferred ticks and their level writes.
    void flush() {
        if (!Pending) {
            return;
        }
        Pending = false;
        const ChipRegisters now = E.Chip.ChipRegs;
        E.Chip.ChipRegs = StartRegs;
        if (whole32(E.Chip.FrameLen) != 0) {
            E.Chip.Write();
        }
        E.Chip.ChipRegs = now;
        E.Chip.LevelWriteCount = 0;
    }

    // Before the timers fire: an envelope restart ends the run.
    void flushBeforeRestart() {
        if (Pending && (restartDue(firstSlot(E)) || restartDue(secondSlot(E)))) {
            flush();
        }
    }

    // After the timers fired: the levels they wrote join the run, at the ticks deferred so far.
    void queueLevelWrites() {
        if (!Pending || sameRegisters(E.Chip.ChipRegs, EndRegs, AllRegisters)) {
            return;
        }
        ChipState& chip = E.Chip;
        if (!sameRegisters(chip.ChipRegs, EndRegs, AllButLevels) ||
            std::size_t{chip.LevelWriteCount} + ChipChannels > MaxLevelWrites) {
            flush();
            return;
        }
        const std::uint32_t afterTick = whole32(chip.FrameLen);
        for (int c = 0; c < ChipChannels; ++c) {
            const std::uint8_t value = chip.ChipRegs[levelRegister(c)];
            if (value != EndRegs[levelRegister(c)]) {
                chip.LevelWrites[chip.LevelWriteCount++] = {.AfterTick = afterTick,
                                                            .Channel = static_cast<std::uint8_t>(c),
                                                            .Value = value};
            }
        }
        EndRegs = chip.ChipRegs;
    }

private:
    bool mayDefer(std::uint64_t frameLen) const {
        const ChipState& chip = E.Chip;
        if (E.Oversampling == 0 || chip.MidFrame != 0 || chip.OutCount >= chip.OutCapacity) {
            return false;
        }
        // At most ticks / ticksPerSample + 2 samples, counted without a division.
        const std::uint64_t ticksPerSample = std::max<std::uint32_t>(whole16(chip.TickStep), 1);
        const std::uint64_t room = chip.OutCapacity - chip.OutCount;
        const std::uint64_t values =
            (whole32(frameLen) + 2 * ticksPerSample) * static_cast<std::uint64_t>(E.Channels);
        return values < room * ticksPerSample;
    }

    CYmEngine& E;
    bool Pending = false;
    ChipRegisters StartRegs{}; // the registers the deferred ticks start with
    ChipRegisters EndRegs{};   // and those they end with, after the queued level writes
};

// The common loop of FillYm5 and FillYm6; they differ only in their decoders.
void fillWithEffects(CYmEngine& e, EffectDecoder interleavedDecoder,
                     EffectDecoder sequentialDecoder) {
    if (!startEffectBuffer(e)) {
        return;
    }
    const double period = framePeriod(e);
    const EffectDecoder decode = songInterleaved(e) ? interleavedDecoder : sequentialDecoder;
    DeferredRun run(e);
    do {
        if (e.FrameClock >= period) {
            e.FrameClock -= period;
            run.flush();
            (e.*decode)();
        }
        run.flushBeforeRestart();
        e.StepEffects();
        run.queueLevelWrites();
        run.runSlice();
        if (e.Chip.MidFrame == 0 && songEndReached(e)) {
            run.flush();
            return;
        }
        wrapLoop(e);
    } while (e.Chip.OutCount != e.Chip.OutCapacity);
    run.flush();
}

// Fires the slot if its period just began and gives the time to its next event.
double timeToNextEvent(CYmEngine& e, EffectSlot slot, double toFrame) {
    if (slot.Voice == 0) {
        return toFrame;
    }
    if (slot.Clock == 0) {
        fireEffectSlot(e, slot);
    }
    return slot.Period - slot.Clock;
}

void advanceClock(EffectSlot slot, double slice) {
    if (slot.Voice != 0) {
        slot.Clock += slice;
        if (slot.Clock >= slot.Period) {
            slot.Clock = 0;
        }
    }
}

} // namespace

void CYmEngine::FillYm5() {
    if (isSkippingWriter(Chip.WriteSample)) {
        skipWithEffects(*this, &CYmEngine::DecodeYm5Interleaved, &CYmEngine::DecodeYm5Sequential);
    } else {
        fillWithEffects(*this, &CYmEngine::DecodeYm5Interleaved, &CYmEngine::DecodeYm5Sequential);
    }
}

void CYmEngine::FillYm6() {
    if (isSkippingWriter(Chip.WriteSample)) {
        skipWithEffects(*this, &CYmEngine::DecodeYm6Interleaved, &CYmEngine::DecodeYm6Sequential);
    } else {
        fillWithEffects(*this, &CYmEngine::DecodeYm6Interleaved, &CYmEngine::DecodeYm6Sequential);
    }
}

void CYmEngine::StepEffects() {
    const double toFrame = framePeriod(*this) - FrameClock;
    const double toFirst = timeToNextEvent(*this, firstSlot(*this), toFrame);
    const double toSecond = timeToNextEvent(*this, secondSlot(*this), toFrame);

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
    SliceLen = sliceUnits(slice);

    advanceClock(firstSlot(*this), slice);
    advanceClock(secondSlot(*this), slice);
    FrameClock += slice;
}

} // namespace kvadron
