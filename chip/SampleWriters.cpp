#include "chip/SampleWriters.h"

#include <algorithm>
#include <type_traits>

namespace kvadron {

namespace {

template <unsigned Bits>
using SampleValue = std::conditional_t<Bits == 16, std::int16_t, std::uint8_t>;

// Stores one sample value: 16-bit signed as it is, 8-bit offset to unsigned (128 = silence).
template <unsigned Bits> inline void Put(void* out, std::uint16_t& outCount, std::int32_t value) {
    outCount += 1;
    if constexpr (Bits == 16) {
        static_cast<SampleValue<Bits>*>(out)[outCount - 1] = static_cast<std::int16_t>(value);
    } else {
        static_cast<SampleValue<Bits>*>(out)[outCount - 1] = static_cast<std::uint8_t>(value + 128);
    }
}

// A caller that hands over a full buffer gets nothing written past its end; the run stays
// pending for the next buffer.
inline bool AlreadyFull(ChipState& chip) {
    if (chip.OutCount < chip.OutCapacity) {
        return false;
    }
    chip.MidFrame = 1;
    return true;
}

inline void FinishRun(ChipState& chip) {
    chip.FrameLen &= 0xFFFFFFFFu; // the fraction stays, so short slices add up
    chip.FramePos = 0;
}

// After each output sample: true when the buffer is full and the writer must return.
inline bool StopWhenFull(ChipState& chip, std::uint32_t frameEnd) {
    if (chip.OutCount < chip.OutCapacity) {
        return false;
    }
    if (chip.FramePos < frameEnd) {
        chip.MidFrame = 1;
    } else {
        FinishRun(chip);
    }
    return true;
}

// Moves the sample boundary on by one sample: the carry of the fraction goes into the whole
// part, and the ticks just spent come off it.
inline std::uint32_t NextSampleTicks(std::uint32_t sampleTicks, std::uint32_t tickStep,
                                     std::uint8_t tickCount) {
    sampleTicks += tickStep;
    const auto whole = static_cast<std::uint16_t>((sampleTicks >> 16) - tickCount);
    return (sampleTicks & 0xFFFFu) | static_cast<std::uint32_t>(whole) << 16;
}

template <bool Oversampling, bool Stereo, unsigned Bits> void WriteTickByTick(ChipState& chip) {
    if (AlreadyFull(chip)) {
        return;
    }
    const auto frameEnd = static_cast<std::uint32_t>(chip.FrameLen >> 32);
    do {
        if constexpr (Oversampling) {
            chip.ChipTick();
            if constexpr (Stereo) {
                chip.MixStereo();
            } else {
                chip.MixMono();
            }
            chip.FramePos += 1;
            chip.TickCount += 1;
            if (chip.TickCount >= static_cast<std::uint16_t>(chip.SampleTicks >> 16)) {
                chip.SampleTicks = NextSampleTicks(chip.SampleTicks, chip.TickStep, chip.TickCount);
                Put<Bits>(chip.OutPtr, chip.OutCount, chip.LeftSum / chip.TickCount);
                if constexpr (Stereo) {
                    Put<Bits>(chip.OutPtr, chip.OutCount, chip.RightSum / chip.TickCount);
                }
                chip.LeftSum = 0;
                chip.RightSum = 0;
                chip.TickCount = 0;
                if (StopWhenFull(chip, frameEnd)) {
                    return;
                }
            }
        } else {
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
            if (StopWhenFull(chip, frameEnd)) {
                return;
            }
        }
    } while (chip.FramePos < frameEnd);
    FinishRun(chip);
}

// Ticks from now to the tick on which a tone channel toggles (that tick counted).
inline std::uint32_t TicksToToggle(std::uint32_t count, std::uint32_t period) {
    if (period == 0) {
        return 1;
    }
    if (count < period) {
        return period - count;
    }
    return count < 0xFFFFu ? 1 : period + 1; // a full 16-bit count wraps to 0 first
}

// Ticks to the next noise bit: the count must be even and at least twice R6.
inline std::uint32_t TicksToNoiseBit(std::uint32_t count, std::uint32_t twiceR6) {
    std::uint32_t target = std::max(count + 1, twiceR6);
    target += target & 1;
    if (target <= 0xFFFFu) {
        return target - count;
    }
    return 0x10000u - count + twiceR6; // past the 16-bit wrap
}

// Ticks to the tick that steps the envelope: the one that finds the count at 0.
inline std::uint32_t TicksToEnvStep(std::uint32_t count, std::uint32_t period) {
    if (count == 0) {
        return 1;
    }
    return count < period ? period - count + 1 : 2;
}

// Ticks to the tick that completes the pending output sample (TickCount is a byte).
inline std::uint32_t TicksToSample(std::uint8_t tickCount, std::uint32_t sampleWhole) {
    if (sampleWhole > 0xFFu) {
        return 0xFFFFFFFFu; // a byte never gets there: only the end of the run stops it
    }
    if (tickCount < 0xFFu) {
        return tickCount + 1u >= sampleWhole ? 1 : sampleWhole - tickCount;
    }
    return sampleWhole == 0 ? 1 : sampleWhole + 1;
}

// The oversampling writers without a per-tick step. Between two generator events the mix is
// constant, so the ticks up to the next event add (ticks x mix) to the sums at once, and the
// samples that end before it are emitted straight away. Times are counted in ticks from the
// start of the call; the generator counters are turned into times of their next events on
// entry and back into counters on return, wrap-arounds included, so that the chip ends in
// exactly the state that ChipTick would leave.
template <bool Stereo, unsigned Bits> void WriteBySpans(ChipState& chip) {
    if (AlreadyFull(chip)) {
        return;
    }
    const auto frameEnd = static_cast<std::uint32_t>(chip.FrameLen >> 32);
    const std::uint32_t framePosAtStart = chip.FramePos;

    std::uint64_t toneAt[ChipChannels]; // tick on which the channel toggles next
    std::uint64_t toneFirst[ChipChannels];
    std::uint32_t toneEvery[ChipChannels];
    std::uint32_t toneOut[ChipChannels];
    std::uint32_t toneForced[ChipChannels];  // tone disabled: the tone gate stays open
    std::uint32_t noiseForced[ChipChannels]; // noise disabled: the noise gate stays open
    std::uint32_t leftLevel[ChipChannels];
    std::uint32_t rightLevel[ChipChannels];
    bool followsEnvelope[ChipChannels];
    for (int c = 0; c < ChipChannels; ++c) {
        const std::uint32_t period = chip.TonePeriod(c);
        toneAt[c] = TicksToToggle(chip.ToneCount[c] >> 16, period);
        toneFirst[c] = toneAt[c];
        toneEvery[c] = std::max(period, 1u);
        toneOut[c] = chip.ToneOut[c];
        toneForced[c] = chip.ToneOn[c] ? 0u : 1u;
        noiseForced[c] = chip.NoiseOn[c] ? 0u : 1u;
        followsEnvelope[c] = chip.FixedVol[c] == 0;
        leftLevel[c] = static_cast<std::uint32_t>(chip.LeftLevels[c][chip.LevelIndex(c)]);
        rightLevel[c] = static_cast<std::uint32_t>(chip.RightLevels[c][chip.LevelIndex(c)]);
    }
    const std::uint32_t twiceR6 = 2u * chip.ChipRegs[6];
    std::uint64_t noiseAt = TicksToNoiseBit(chip.NoiseCount >> 16, twiceR6);
    const std::uint64_t noiseFirst = noiseAt;
    const std::uint32_t noiseEvery = std::max(twiceR6, 2u);
    std::uint32_t noiseOut = chip.NoiseOut;
    const std::uint32_t envPeriod = chip.EnvPeriod();
    const auto envStart = static_cast<std::uint32_t>(chip.EnvCount >> 32);
    std::uint64_t envAt = TicksToEnvStep(envStart, envPeriod);
    const std::uint64_t envFirst = envAt;
    const std::uint32_t envEvery = std::max(envPeriod, 1u);

    const auto mix = [&](const std::uint32_t* level) {
        std::uint32_t sum = 0;
        for (int c = 0; c < ChipChannels; ++c) {
            const std::uint32_t gate = (toneOut[c] | toneForced[c]) & (noiseOut | noiseForced[c]);
            sum += level[c] & (0u - gate);
        }
        return sum;
    };
    std::uint32_t leftMix = mix(leftLevel);
    std::uint32_t rightMix = Stereo ? mix(rightLevel) : 0;
    const auto nextEventAt = [&] {
        return std::min({toneAt[0], toneAt[1], toneAt[2], noiseAt, envAt});
    };
    std::uint64_t eventAt = nextEventAt();

    auto leftSum = static_cast<std::uint32_t>(chip.LeftSum);
    auto rightSum = static_cast<std::uint32_t>(chip.RightSum);
    std::uint8_t tickCount = chip.TickCount;
    std::uint32_t sampleTicks = chip.SampleTicks;
    std::uint16_t outCount = chip.OutCount;
    void* const out = chip.OutPtr;
    const std::uint32_t capacity = chip.OutCapacity;
    const std::uint32_t tickStep = chip.TickStep;
    const auto sampleDue = [](std::uint32_t ticks) {
        return ticks == 0xFFFFFFFFu ? ~std::uint64_t{0} : ticks;
    };
    std::uint64_t now = 0; // ticks produced by this call
    std::uint64_t sampleAt = sampleDue(TicksToSample(tickCount, sampleTicks >> 16));
    const std::uint64_t frameAt = framePosAtStart < frameEnd ? frameEnd - framePosAtStart : 1;

    const auto writeBack = [&] {
        for (int c = 0; c < ChipChannels; ++c) {
            const std::uint32_t whole =
                now >= toneFirst[c] ? static_cast<std::uint32_t>(toneEvery[c] - (toneAt[c] - now))
                                    : static_cast<std::uint16_t>((chip.ToneCount[c] >> 16) + now);
            chip.ToneCount[c] = (chip.ToneCount[c] & 0xFFFFu) | whole << 16;
            chip.ToneOut[c] = static_cast<std::uint8_t>(toneOut[c]);
        }
        const std::uint32_t noiseWhole =
            now >= noiseFirst ? static_cast<std::uint32_t>(noiseEvery - (noiseAt - now))
                              : static_cast<std::uint16_t>((chip.NoiseCount >> 16) + now);
        chip.NoiseCount = (chip.NoiseCount & 0xFFFFu) | noiseWhole << 16;
        chip.NoiseOut = static_cast<std::uint16_t>(noiseOut);
        std::uint64_t envWhole = 0;
        if (now >= envFirst) {
            envWhole = envEvery + 1 - (envAt - now);
            if (envWhole == envEvery) {
                envWhole = 0;
            }
        } else {
            envWhole = envStart + now;
            if (envWhole >= envPeriod) {
                envWhole = 0;
            }
        }
        chip.EnvCount = (chip.EnvCount & 0xFFFFFFFFu) | envWhole << 32;
        chip.LeftSum = static_cast<std::int32_t>(leftSum);
        chip.RightSum = static_cast<std::int32_t>(rightSum);
        chip.TickCount = tickCount;
        chip.SampleTicks = sampleTicks;
        chip.FramePos = static_cast<std::uint32_t>(framePosAtStart + now);
        chip.OutCount = outCount;
    };
    // Emits the completed sample; true when the buffer is now full and the writer must return.
    const auto emitSample = [&] {
        sampleTicks = NextSampleTicks(sampleTicks, tickStep, tickCount);
        Put<Bits>(out, outCount, static_cast<std::int32_t>(leftSum) / tickCount);
        if constexpr (Stereo) {
            Put<Bits>(out, outCount, static_cast<std::int32_t>(rightSum) / tickCount);
        }
        leftSum = 0;
        rightSum = 0;
        tickCount = 0;
        sampleAt = now + sampleDue(TicksToSample(0, sampleTicks >> 16));
        if (outCount < capacity) {
            return false;
        }
        writeBack();
        if (chip.FramePos < frameEnd) {
            chip.MidFrame = 1;
        } else {
            FinishRun(chip);
        }
        return true;
    };
    const auto addTicks = [&](std::uint64_t ticks) {
        const auto span = static_cast<std::uint32_t>(ticks);
        leftSum += span * leftMix;
        rightSum += span * rightMix;
        tickCount = static_cast<std::uint8_t>(tickCount + span);
        now += ticks;
    };

    for (;;) {
        // Ticks before the next event mix the current state.
        const std::uint64_t until = std::min(eventAt - 1, frameAt);
        while (sampleAt <= until) {
            addTicks(sampleAt - now);
            if (emitSample()) {
                return;
            }
        }
        addTicks(until - now);
        if (now == frameAt) {
            break;
        }
        // The event tick: the generators change first, then the tick mixes the new state.
        now += 1;
        for (int c = 0; c < ChipChannels; ++c) {
            if (toneAt[c] == now) {
                toneOut[c] ^= 1u;
                toneAt[c] += toneEvery[c];
            }
        }
        if (noiseAt == now) {
            noiseOut = chip.Noise.NextBit();
            noiseAt += noiseEvery;
        }
        if (envAt == now) {
            chip.EnvStepper(chip);
            envAt += envEvery;
            const int step = chip.EnvPos & 31;
            for (int c = 0; c < ChipChannels; ++c) {
                if (followsEnvelope[c]) {
                    leftLevel[c] = static_cast<std::uint32_t>(chip.LeftLevels[c][step]);
                    rightLevel[c] = static_cast<std::uint32_t>(chip.RightLevels[c][step]);
                }
            }
        }
        eventAt = nextEventAt();
        leftMix = mix(leftLevel);
        if constexpr (Stereo) {
            rightMix = mix(rightLevel);
        }
        leftSum += leftMix;
        rightSum += rightMix;
        tickCount = static_cast<std::uint8_t>(tickCount + 1);
        if (sampleAt == now && emitSample()) {
            return;
        }
        if (now == frameAt) {
            break;
        }
    }
    writeBack();
    FinishRun(chip);
}

} // namespace

void WriteOvsStereo16(ChipState& chip) {
    WriteBySpans<true, 16>(chip);
}
void WriteOvsStereo8(ChipState& chip) {
    WriteBySpans<true, 8>(chip);
}
void WriteOvsMono16(ChipState& chip) {
    WriteBySpans<false, 16>(chip);
}
void WriteOvsMono8(ChipState& chip) {
    WriteBySpans<false, 8>(chip);
}
void WriteStereo16(ChipState& chip) {
    WriteTickByTick<false, true, 16>(chip);
}
void WriteStereo8(ChipState& chip) {
    WriteTickByTick<false, true, 8>(chip);
}
void WriteMono16(ChipState& chip) {
    WriteTickByTick<false, false, 16>(chip);
}
void WriteMono8(ChipState& chip) {
    WriteTickByTick<false, false, 8>(chip);
}

SampleWriter SelectWriter(std::uint8_t oversampling, bool stereo, std::uint8_t bitsPerSample,
                          WriterPath path) {
    const bool eightBit = bitsPerSample == 8;
    if (oversampling == 0) {
        if (stereo) {
            return eightBit ? WriteStereo8 : WriteStereo16;
        }
        return eightBit ? WriteMono8 : WriteMono16;
    }
    if (path == WriterPath::TickByTick) {
        if (stereo) {
            return eightBit ? WriteTickByTick<true, true, 8> : WriteTickByTick<true, true, 16>;
        }
        return eightBit ? WriteTickByTick<true, false, 8> : WriteTickByTick<true, false, 16>;
    }
    if (stereo) {
        return eightBit ? WriteOvsStereo8 : WriteOvsStereo16;
    }
    return eightBit ? WriteOvsMono8 : WriteOvsMono16;
}

} // namespace kvadron
