// The writers that run the chip unit by unit: ChipTick and a mixer on every tick with
// oversampling, ChipAdvance and an instantaneous mix on every output sample without.
#include "chip/SampleWriting.h"

namespace kvadron {

namespace {

// After each output sample: true when the buffer is full and the writer must return.
bool StopWhenFull(ChipState& chip, std::uint32_t frameEnd) {
    if (chip.OutCount < chip.OutCapacity) {
        return false;
    }
    StopAtFullBuffer(chip, frameEnd);
    return true;
}

// Ticks into the sums until the pending output sample is complete; true when it is.
template <bool Stereo> bool TickIntoSample(ChipState& chip) {
    chip.ChipTick();
    if constexpr (Stereo) {
        chip.MixStereo();
    } else {
        chip.MixMono();
    }
    chip.FramePos += 1;
    chip.TickCount += 1;
    return chip.TickCount >= static_cast<std::uint16_t>(Whole16(chip.SampleTicks));
}

template <bool Stereo, unsigned Bits> void PutAverages(ChipState& chip) {
    chip.SampleTicks = NextSampleTicks(chip.SampleTicks, chip.TickStep, chip.TickCount);
    Put<Bits>(chip.OutPtr, chip.OutCount, chip.LeftSum / chip.TickCount);
    if constexpr (Stereo) {
        Put<Bits>(chip.OutPtr, chip.OutCount, chip.RightSum / chip.TickCount);
    }
    chip.LeftSum = 0;
    chip.RightSum = 0;
    chip.TickCount = 0;
}

// One output sample of the mix right after ChipAdvance.
template <bool Stereo, unsigned Bits> void PutInstantMix(ChipState& chip) {
    chip.ChipAdvance();
    std::int32_t left = 0;
    std::int32_t right = 0;
    for (int c = 0; c < ChipChannels; ++c) {
        if (chip.Gate(c) != 0) {
            left += chip.LeftLevels[c][chip.LevelIndex(c)];
            right += chip.RightLevels[c][chip.LevelIndex(c)];
        }
    }
    Put<Bits>(chip.OutPtr, chip.OutCount, left);
    if constexpr (Stereo) {
        Put<Bits>(chip.OutPtr, chip.OutCount, right);
    }
    chip.FramePos += 1;
}

} // namespace

template <bool Oversampling, bool Stereo, unsigned Bits> void WriteTickByTick(ChipState& chip) {
    if (AlreadyFull(chip)) {
        return;
    }
    const std::uint32_t frameEnd = Whole32(chip.FrameLen);
    do {
        if constexpr (Oversampling) {
            if (!TickIntoSample<Stereo>(chip)) {
                continue;
            }
            PutAverages<Stereo, Bits>(chip);
        } else {
            PutInstantMix<Stereo, Bits>(chip);
        }
        if (StopWhenFull(chip, frameEnd)) {
            return;
        }
    } while (chip.FramePos < frameEnd);
    FinishRun(chip);
}

template void WriteTickByTick<true, true, 16>(ChipState& chip);
template void WriteTickByTick<true, true, 8>(ChipState& chip);
template void WriteTickByTick<true, false, 16>(ChipState& chip);
template void WriteTickByTick<true, false, 8>(ChipState& chip);
template void WriteTickByTick<false, true, 16>(ChipState& chip);
template void WriteTickByTick<false, true, 8>(ChipState& chip);
template void WriteTickByTick<false, false, 16>(ChipState& chip);
template void WriteTickByTick<false, false, 8>(ChipState& chip);

} // namespace kvadron
