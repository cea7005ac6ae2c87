// The engine's side of the chip output: level tables, time base, mode switch and runs.
#include <cmath>

#include "player/CYmEngine.h"

#include "chip/ChipRegisters.h"
#include "chip/SampleWriters.h"
#include "chip/SkipWriter.h"

namespace kvadron {

void CYmEngine::BuildVolumeTables() {
    LevelSettings settings;
    settings.Pans = Pans;
    settings.Channels = Channels;
    settings.BitsPerSample = BitsPerSample;
    settings.MasterVolume = MasterVolume;
    settings.MasterVolumeMax = MasterVolumeMax;
    buildLevelTables(settings, Chip.LeftLevels, Chip.RightLevels);
}

void CYmEngine::SetChipClock(std::uint32_t clock) {
    if (clock < MinChipClock || clock > MaxChipClock) {
        return;
    }
    ChipClock = clock;
    TimerClock = timerClockFor(clock);
    Chip.TickStep = tickStepFor(SampleRate, ChipClock);
    Chip.SampleTicks = Chip.TickStep;
    FrameTicksExact = frameTicksExactFor(ChipClock, FrameRate);
    FrameTicks = static_cast<std::uint16_t>(roundHalfEven(FrameTicksExact));
}

void CYmEngine::SetOversampling(std::uint8_t on) {
    if (on == Oversampling) {
        return;
    }
    Oversampling = on;

    // Times held in units keep their length in seconds when the unit changes.
    const bool toTicks = on != 0;
    const std::uint32_t ticksPerSecond = ChipClock / ChipCyclesPerTick;
    const auto convert = [&](double units) {
        return convertUnits(units, toTicks, ticksPerSecond, SampleRate);
    };
    FxClock1 = convert(FxClock1);
    FxClock2 = convert(FxClock2);
    FxPeriod1 = convert(FxPeriod1);
    FxPeriod2 = convert(FxPeriod2);
    FrameClock = convert(FrameClock);
    Chip.FramePos = static_cast<std::uint32_t>(std::nearbyint(convert(Chip.FramePos)));
    Chip.FrameLen =
        static_cast<std::uint64_t>(std::nearbyint(convert(static_cast<double>(Chip.FrameLen))));

    Chip.WriteSample = selectWriter(on, Channels == 2, BitsPerSample);
}

bool CYmEngine::setOutputFormat(std::int32_t channels, std::uint8_t bitsPerSample,
                                std::uint8_t oversampling) {
    if ((channels != 1 && channels != 2) || (bitsPerSample != 8 && bitsPerSample != 16)) {
        return false;
    }
    Channels = channels;
    BitsPerSample = bitsPerSample;
    // A buffer always holds BufferBytes bytes, whatever the sample size.
    Chip.OutCapacity = static_cast<std::uint32_t>(BufferBytes >> (BitsPerSample / 16));
    SetOversampling(oversampling != 0 ? 1 : 0);
    // SetOversampling keeps the writer when the mode stays; the format may have changed.
    Chip.WriteSample = selectWriter(Oversampling, Channels == 2, BitsPerSample);
    BuildVolumeTables();
    return true;
}

std::uint32_t CYmEngine::fillInto(std::uint8_t* buffer) {
    Chip.OutPtr = buffer;
    if (FillBuffer == nullptr) {
        Chip.OutCount = 0;
        return 0;
    }
    (this->*FillBuffer)();
    return Chip.OutCount;
}

namespace {

// The chip runs through another writer for as long as this lives, and through its own again
// afterwards.
class WriterInUse {
public:
    WriterInUse(ChipState& chip, SampleWriter writer) : Chip(chip), Own(chip.WriteSample) {
        chip.WriteSample = writer;
    }
    ~WriterInUse() { Chip.WriteSample = Own; }
    WriterInUse(const WriterInUse&) = delete;
    WriterInUse& operator=(const WriterInUse&) = delete;

private:
    ChipState& Chip;
    SampleWriter Own;
};

} // namespace

std::uint32_t CYmEngine::skipInto(std::uint8_t* buffer) {
    const WriterInUse skipping(Chip, skippingWriter(Chip.WriteSample));
    return fillInto(buffer);
}

void CYmEngine::setSampleRate(std::uint32_t sampleRate) {
    SampleRate = sampleRate;
    FrameSamplesExact = frameSamplesExactFor(SampleRate, FrameRate);
    FrameSamples = static_cast<std::uint16_t>(roundHalfEven(FrameSamplesExact));
    Chip.TickStep = tickStepFor(SampleRate, ChipClock);
    Chip.SampleTicks = Chip.TickStep;
}

void CYmEngine::RunFrame() {
    runFrameUnits(Chip, Oversampling != 0 ? FrameTicks : FrameSamples);
}

void CYmEngine::RunSlice() {
    runSliceUnits(Chip, SliceLen);
}

void CYmEngine::InitPlayRange() {
    Range.LoopFrame = 0;
    Range.EndFrame = FrameCount;
    DurationMs = durationMsFor(static_cast<std::uint32_t>(FrameCount), FrameRate);
}

} // namespace kvadron
