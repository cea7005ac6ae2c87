#include "chip/SampleWriters.h"

#include <algorithm>
#include <array>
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

// Ticks are counted from the start of a span-writer call; an event that does not come is at Never.
constexpr std::uint64_t Never = ~std::uint64_t{0};

// A generator seen as a train of evenly spaced events: the first on tick First of the call,
// then one every Every ticks. A live train ends a span at each of its events (Next is the next
// one); a silent train cannot change the mix during the call, so its events are only counted
// when the call ends.
struct EventTrain {
    std::uint64_t Next = Never;
    std::uint64_t First = Never;
    std::uint32_t Every = 1;

    void Start(std::uint32_t first, std::uint32_t every, bool live) {
        First = first;
        Every = every;
        Next = live ? first : Never;
    }
    bool Live() const { return Next != Never; }
    void Silence() { Next = Never; }
    // Events on the ticks up to `now`, the ones handled while live included.
    std::uint64_t CountUpTo(std::uint64_t now) const {
        return now >= First ? (now - First) / Every + 1 : 0;
    }
    // The first event after tick `now`.
    std::uint64_t NextAfter(std::uint64_t now) const {
        return Live() ? Next : First + CountUpTo(now) * Every;
    }
};

// True when one more step leaves the envelope as it is: a one-shot shape in its hold state.
// The steppers read nothing but EnvPos and EnvPhase, so a step that changes neither changes
// nothing ever after.
inline bool StepChangesNothing(ChipState& chip) {
    const std::int16_t pos = chip.EnvPos;
    const std::uint8_t phase = chip.EnvPhase;
    chip.EnvStepper(chip);
    const bool same = chip.EnvPos == pos && chip.EnvPhase == phase;
    chip.EnvPos = pos;
    chip.EnvPhase = phase;
    return same;
}

// The oversampling writers without a per-tick step. Between two generator events the mix is
// constant, so the ticks up to the next event add (ticks x mix) to the sums at once, and the
// samples that end before it are emitted straight away. The generator counters are turned into
// event trains on entry and back into counters on return, wrap-arounds included, so that the
// chip ends in exactly the state that ChipTick would leave. Generators that cannot be heard in
// this call (a tone or noise on silent channels only, an envelope that nobody follows or that
// holds) do not cut spans at all: songs run their noise and envelope at tiny periods on muted
// channels, and those events would otherwise cost more than the audible ones.
template <bool Stereo, unsigned Bits> class SpanWriter {
public:
    explicit SpanWriter(ChipState& target) : chip(target) {}

    void Run() {
        Load();
        for (;;) {
            // Ticks before the next event mix the current state.
            const std::uint64_t until = std::min(eventAt - 1, frameAt);
            while (sampleAt <= until) {
                AddTicks(sampleAt - now);
                if (EmitSample()) {
                    return;
                }
            }
            AddTicks(until - now);
            if (now == frameAt) {
                break;
            }
            // The event tick: the generators change first, then the tick mixes the new state.
            now += 1;
            ApplyEvents();
            leftSum += leftMix;
            rightSum += rightMix;
            tickCount = static_cast<std::uint8_t>(tickCount + 1);
            if (sampleAt == now && EmitSample()) {
                return;
            }
            if (now == frameAt) {
                break;
            }
        }
        WriteBack();
        FinishRun(chip);
    }

private:
    void Load() {
        frameEnd = static_cast<std::uint32_t>(chip.FrameLen >> 32);
        framePosAtStart = chip.FramePos;
        frameAt = framePosAtStart < frameEnd ? frameEnd - framePosAtStart : 1;
        const bool envelopeMoves = !StepChangesNothing(chip);
        bool anyFollower = false;
        bool noiseHeard = false;
        for (int c = 0; c < ChipChannels; ++c) {
            toneOut[c] = chip.ToneOut[c];
            toneForced[c] = chip.ToneOn[c] ? 0u : 1u;
            noiseForced[c] = chip.NoiseOn[c] ? 0u : 1u;
            followsEnvelope[c] = chip.FixedVol[c] == 0;
            leftLevel[c] = static_cast<std::uint32_t>(chip.LeftLevels[c][chip.LevelIndex(c)]);
            rightLevel[c] =
                Stereo ? static_cast<std::uint32_t>(chip.RightLevels[c][chip.LevelIndex(c)]) : 0;
            const bool heard =
                (followsEnvelope[c] && envelopeMoves) || leftLevel[c] != 0 || rightLevel[c] != 0;
            const std::uint32_t period = chip.TonePeriod(c);
            tone[c].Start(TicksToToggle(chip.ToneCount[c] >> 16, period), std::max(period, 1u),
                          heard && chip.ToneOn[c] != 0);
            anyFollower = anyFollower || followsEnvelope[c];
            noiseHeard = noiseHeard || (heard && chip.NoiseOn[c] != 0);
        }
        const std::uint32_t twiceR6 = 2u * chip.ChipRegs[6];
        noise.Start(TicksToNoiseBit(chip.NoiseCount >> 16, twiceR6), std::max(twiceR6, 2u),
                    noiseHeard);
        noiseOut = chip.NoiseOut;
        envPeriod = chip.EnvPeriod();
        envStart = static_cast<std::uint32_t>(chip.EnvCount >> 32);
        envelope.Start(TicksToEnvStep(envStart, envPeriod), std::max(envPeriod, 1u),
                       envelopeMoves && anyFollower);
        envelopeDeferred = envelopeMoves && !anyFollower;
        eventAt = NextEventAt();
        leftMix = Mix(leftLevel);
        rightMix = Stereo ? Mix(rightLevel) : 0;

        leftSum = static_cast<std::uint32_t>(chip.LeftSum);
        rightSum = static_cast<std::uint32_t>(chip.RightSum);
        tickCount = chip.TickCount;
        sampleTicks = chip.SampleTicks;
        outCount = chip.OutCount;
        sampleAt = SampleDue(TicksToSample(tickCount, sampleTicks >> 16));
    }

    static std::uint64_t SampleDue(std::uint32_t ticks) {
        return ticks == 0xFFFFFFFFu ? Never : ticks;
    }

    std::uint64_t NextEventAt() const {
        return std::min({tone[0].Next, tone[1].Next, tone[2].Next, noise.Next, envelope.Next});
    }

    std::uint32_t Mix(const std::uint32_t* level) const {
        std::uint32_t sum = 0;
        for (int c = 0; c < ChipChannels; ++c) {
            const std::uint32_t gate = (toneOut[c] | toneForced[c]) & (noiseOut | noiseForced[c]);
            sum += level[c] & (0u - gate);
        }
        return sum;
    }

    void AddTicks(std::uint64_t ticks) {
        const auto span = static_cast<std::uint32_t>(ticks);
        leftSum += span * leftMix;
        rightSum += span * rightMix;
        tickCount = static_cast<std::uint8_t>(tickCount + span);
        now += ticks;
    }

    // The live generators whose event falls on tick `now` change; the mix follows.
    void ApplyEvents() {
        for (int c = 0; c < ChipChannels; ++c) {
            if (tone[c].Next == now) {
                toneOut[c] ^= 1u;
                tone[c].Next += tone[c].Every;
            }
        }
        if (noise.Next == now) {
            noiseOut = chip.Noise.NextBit();
            noise.Next += noise.Every;
        }
        if (envelope.Next == now) {
            StepEnvelope();
        }
        eventAt = NextEventAt();
        leftMix = Mix(leftLevel);
        if constexpr (Stereo) {
            rightMix = Mix(rightLevel);
        }
    }

    void StepEnvelope() {
        const std::int16_t pos = chip.EnvPos;
        const std::uint8_t phase = chip.EnvPhase;
        chip.EnvStepper(chip);
        envelope.Next += envelope.Every;
        if (chip.EnvPos == pos && chip.EnvPhase == phase) {
            envelope.Silence(); // holding from now on: the rest are counted at the end
            return;
        }
        const int step = chip.EnvPos & 31;
        for (int c = 0; c < ChipChannels; ++c) {
            if (followsEnvelope[c]) {
                leftLevel[c] = static_cast<std::uint32_t>(chip.LeftLevels[c][step]);
                if constexpr (Stereo) {
                    rightLevel[c] = static_cast<std::uint32_t>(chip.RightLevels[c][step]);
                }
            }
        }
    }

    // Emits the completed sample; true when the buffer is now full and the writer must return.
    bool EmitSample() {
        sampleTicks = NextSampleTicks(sampleTicks, chip.TickStep, tickCount);
        Put<Bits>(chip.OutPtr, outCount, AverageOverTicks(leftSum, tickCount));
        if constexpr (Stereo) {
            Put<Bits>(chip.OutPtr, outCount, AverageOverTicks(rightSum, tickCount));
        }
        leftSum = 0;
        rightSum = 0;
        tickCount = 0;
        sampleAt = now + SampleDue(TicksToSample(0, sampleTicks >> 16));
        if (outCount < chip.OutCapacity) {
            return false;
        }
        WriteBack();
        if (chip.FramePos < frameEnd) {
            chip.MidFrame = 1;
        } else {
            FinishRun(chip);
        }
        return true;
    }

    // Turns the trains back into counters as ChipTick leaves them, and catches up on the
    // events of the silent trains.
    void WriteBack() {
        for (int c = 0; c < ChipChannels; ++c) {
            if (!tone[c].Live()) {
                toneOut[c] ^= static_cast<std::uint32_t>(tone[c].CountUpTo(now) & 1);
            }
            const std::uint32_t whole =
                now >= tone[c].First
                    ? static_cast<std::uint32_t>(tone[c].Every - (tone[c].NextAfter(now) - now))
                    : static_cast<std::uint16_t>((chip.ToneCount[c] >> 16) + now);
            chip.ToneCount[c] = (chip.ToneCount[c] & 0xFFFFu) | whole << 16;
            chip.ToneOut[c] = static_cast<std::uint8_t>(toneOut[c]);
        }
        if (!noise.Live()) {
            for (std::uint64_t draws = noise.CountUpTo(now); draws != 0; --draws) {
                noiseOut = chip.Noise.NextBit(); // one draw per noise period, as ChipTick does
            }
        }
        const std::uint32_t noiseWhole =
            now >= noise.First
                ? static_cast<std::uint32_t>(noise.Every - (noise.NextAfter(now) - now))
                : static_cast<std::uint16_t>((chip.NoiseCount >> 16) + now);
        chip.NoiseCount = (chip.NoiseCount & 0xFFFFu) | noiseWhole << 16;
        chip.NoiseOut = static_cast<std::uint16_t>(noiseOut);
        if (envelopeDeferred) {
            CatchUpEnvelope(envelope.CountUpTo(now));
        }
        std::uint64_t envWhole = 0;
        if (now >= envelope.First) {
            envWhole = envelope.Every + 1 - (envelope.NextAfter(now) - now);
            if (envWhole == envelope.Every) {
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
    }

    // The steps of an envelope that no channel followed; once it holds, the rest change nothing.
    void CatchUpEnvelope(std::uint64_t steps) {
        for (; steps != 0; --steps) {
            const std::int16_t pos = chip.EnvPos;
            const std::uint8_t phase = chip.EnvPhase;
            chip.EnvStepper(chip);
            if (chip.EnvPos == pos && chip.EnvPhase == phase) {
                return;
            }
        }
    }

    ChipState& chip;

    // Generators.
    EventTrain tone[ChipChannels];
    EventTrain noise;
    EventTrain envelope;
    bool envelopeDeferred = false; // moving but followed by no channel: steps at the end
    std::uint32_t envPeriod = 0;
    std::uint32_t envStart = 0;
    std::uint32_t toneOut[ChipChannels]{};
    std::uint32_t toneForced[ChipChannels]{};  // tone disabled: the tone gate stays open
    std::uint32_t noiseForced[ChipChannels]{}; // noise disabled: the noise gate stays open
    std::uint32_t noiseOut = 0;
    bool followsEnvelope[ChipChannels]{};
    std::uint32_t leftLevel[ChipChannels]{};
    std::uint32_t rightLevel[ChipChannels]{};
    std::uint32_t leftMix = 0;
    std::uint32_t rightMix = 0;
    std::uint64_t eventAt = Never;

    // Output accounting.
    std::uint32_t frameEnd = 0;
    std::uint32_t framePosAtStart = 0;
    std::uint64_t frameAt = 0;
    std::uint64_t now = 0; // ticks produced by this call
    std::uint64_t sampleAt = Never;
    std::uint32_t leftSum = 0;
    std::uint32_t rightSum = 0;
    std::uint8_t tickCount = 0;
    std::uint32_t sampleTicks = 0;
    std::uint16_t outCount = 0;
};

template <bool Stereo, unsigned Bits> void WriteBySpans(ChipState& chip) {
    if (AlreadyFull(chip)) {
        return;
    }
    SpanWriter<Stereo, Bits>(chip).Run();
}

} // namespace

namespace {

// floor(2^32 / ticks) + 1 for every tick count a byte can hold.
constexpr int ReciprocalShift = 32;
constexpr std::array<std::uint64_t, 256> Reciprocals = [] {
    std::array<std::uint64_t, 256> table{};
    for (std::uint32_t ticks = 1; ticks < table.size(); ++ticks) {
        table[ticks] = (std::uint64_t{1} << ReciprocalShift) / ticks + 1;
    }
    return table;
}();

// A full-scale mix (at most 32767 per tick) over at most 255 ticks stays below this.
constexpr std::uint32_t SampleSumLimit = 1u << 24;

} // namespace

std::int32_t AverageOverTicks(std::uint32_t sum, std::uint8_t ticks) {
    if (sum >= SampleSumLimit || ticks == 0) { // negative sums included
        return static_cast<std::int32_t>(sum) / ticks;
    }
    // For sum < 2^24 the rounding up of the reciprocal adds less than 2^24 / 2^32 = 1 / 256
    // to the true quotient, too little to reach the next integer (a remainder is at most
    // 1 - 1 / 255 below it).
    return static_cast<std::int32_t>((std::uint64_t{sum} * Reciprocals[ticks]) >> ReciprocalShift);
}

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
