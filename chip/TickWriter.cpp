// The writers that run the chip unit by unit: ChipTick and a mixer on every tick with
// oversampling, ChipAdvance and an instantaneous mix on every output sample without.
#include "chip/SampleWriting.h"

namespace kvadron {

namespace {

// After each output sample: true when the buffer is full and the writer must return.
bool stopWhenFull(ChipState& chip, std::uint32_t frameEnd) {
    if (chip.OutCount < chip.OutCapacity) {
        return false;
    }
    stopAtFullBuffer(chip, frameEnd);
    return true;
}

// Ticks into the sums until the pending output sample is complete; true when it is.
template <bool Stereo> bool tickIntoSample(ChipState& chip) {
    chip.ChipTick();
    if constexpr (Stereo) {
        chip.MixStereo();
    } else {
        chip.MixMono();
    }
    chip.FramePos += 1;
    chip.TickCount += 1;
    return chip.TickCount >= static_cast<std::uint16_t>(whole16(chip.SampleTicks));
}

template <bool Stereo, unsigned Bits> void putAverages(ChipState& chip) {
    chip.SampleTicks = nextSampleTicks(chip.SampleTicks, chip.TickStep, chip.TickCount);
    put<Bits>(chip.OutPtr, chip.OutCount, chip.LeftSum / chip.TickCount);
    if constexpr (Stereo) {
        put<Bits>(chip.OutPtr, chip.OutCount, chip.RightSum / chip.TickCount);
    }
    chip.LeftSum = 0;
    chip.RightSum = 0;
    chip.TickCount = 0;
}

// One output sample of the mix right after ChipAdvance.
template <bool Stereo, unsigned Bits> void putInstantMix(ChipState& chip) {
    chip.ChipAdvance();
    std::int32_t left = 0;
    std::int32_t right = 0;
    for (int c = 0; c < ChipChannels; ++c) {
        if (chip.gate(c) != 0) {
            left += chip.LeftLevels[c][chip.levelIndex(c)];
            right += chip.RightLevels[c][chip.levelIndex(c)];
        }
    }
    put<Bits>(chip.OutPtr, chip.OutCount, left);
    if constexpr (Stereo) {
        put<Bits>(chip.OutPtr, chip.OutCount, right);
    }
    chip.FramePos += 1;
}

} // namespace

template <bool Oversampling, bool Stereo, unsigned Bits> void writeTickByTick(ChipState& chip) {
    if (alreadyFull(chip)) {
        return;
    }
    const std::uint32_t frameEnd = whole32(chip.FrameLen);
    do {
        if constexpr (Oversampling) {
            if (!tickIntoSample<Stereo>(chip)) {
                continue;
            }
            putAverages<Stereo, Bits>(chip);
        } else {
            putInstantMix<Stereo, Bits>(chip);
        }
        if (stopWhenFull(chip, frameEnd)) {
            return;
        }
    } while (chip.FramePos < frameEnd);
    finishRun(chip);
}

template void writeTickByTick<true, true, 16>(ChipState& chip);
template void writeTickByTick<true, true, 8>(ChipState& chip);
template void writeTickByTick<true, false, 16>(ChipState& chip);
template void writeTickByTick<true, false, 8>(ChipState& chip);
template void writeTickByTick<false, true, 16>(ChipState& chip);
template void writeTickByTick<false, true, 8>(ChipState& chip);
template void writeTickByTick<false, false, 16>(ChipState& chip);
template void writeTickByTick<false, false, 8>(ChipState& chip);

} // namespace kvadron
