#include "chip/TimeBase.h"

#include "chip/ChipRegisters.h"
#include "chip/FixedPoint.h"
#include "chip/VolumeTables.h"

namespace kvadron {

std::uint32_t tickStepFor(std::uint32_t sampleRate, std::uint32_t chipClock) {
    // The 16.16 scale with the cycles of a tick taken out (a power of two over a power of two,
    // so the quotient is exact).
    constexpr double ScalePerCycle = 65536.0 / ChipCyclesPerTick;
    return static_cast<std::uint32_t>(roundHalfEven(ScalePerCycle / sampleRate * chipClock));
}

double frameTicksExactFor(std::uint32_t chipClock, std::uint32_t frameRate) {
    return chipClock / (frameRate / 1000.0 * ChipCyclesPerTick);
}

double frameSamplesExactFor(std::uint32_t sampleRate, std::uint32_t frameRate) {
    return static_cast<double>(sampleRate) / frameRate * 1000;
}

std::uint32_t timerClockFor(std::uint32_t chipClock) {
    return static_cast<std::uint32_t>(roundHalfEven(TimerClocksPerChipCycle * chipClock));
}

std::int32_t durationMsFor(std::uint32_t frameCount, std::uint32_t frameRate) {
    return static_cast<std::int32_t>(
        roundHalfEven(static_cast<double>(frameCount) / frameRate * 1'000'000));
}

double convertUnits(double units, bool toTicks, std::uint32_t ticksPerSecond,
                    std::uint32_t sampleRate) {
    return toTicks ? units / sampleRate * ticksPerSecond : units / ticksPerSecond * sampleRate;
}

void runFrameUnits(ChipState& chip, std::uint32_t units) {
    if (chip.MidFrame != 0) {
        chip.MidFrame = 0; // the cut-off frame goes on with its own length
    } else {
        chip.FrameLen = withWhole32(chip.FrameLen, units);
    }
    chip.Write();
}

void runSliceUnits(ChipState& chip, std::uint64_t sliceLen) {
    if (chip.MidFrame != 0) {
        chip.MidFrame = 0;
        chip.Write();
        return;
    }
    chip.FrameLen += sliceLen;
    if (whole32(chip.FrameLen) == 0) {
        return; // less than a unit so far: its time waits in the fraction
    }
    chip.Write();
}

} // namespace kvadron
