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

// Never inlined: the span writer falls back on it in rare cases, and a copy inside it would
// only crowd its hot loop.
template <bool Oversampling, bool Stereo, unsigned Bits>
[[gnu::noinline]] void WriteTickByTick(ChipState& chip) {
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
    // Events on the ticks up to `now`, the ones handled while live included. A call spans
    // fewer than 2^32 ticks; most silent trains see at most one event in it, and for those the
    // division is skipped.
    std::uint32_t CountUpTo(std::uint64_t now) const {
        if (now < First) {
            return 0;
        }
        const auto since = static_cast<std::uint32_t>(now - First);
        return since < Every ? 1 : since / Every + 1;
    }
    // For a silent train at the end of the call: sets Next to its first event after tick `now`
    // and gives the number of events up to `now`.
    std::uint32_t CatchUp(std::uint64_t now) {
        const std::uint32_t passed = CountUpTo(now);
        Next = First + std::uint64_t{passed} * Every;
        return passed;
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
//
// All the writer's state is in this one local object, and every step is forced inline, so that
// the compiler can keep that state in registers instead of memory.
template <bool Stereo, unsigned Bits> class SpanWriter {
public:
    explicit SpanWriter(ChipState& target) : chip(target) {}

    void Run() {
        Load();
        if (TicksCostLessThanSpans()) [[unlikely]] {
            WriteTickByTick<true, Stereo, Bits>(chip);
            return;
        }
        for (;;) {
            // Ticks before the next event mix the current state.
            const std::uint64_t until = std::min(eventAt - 1, frameAt);
            if (sampleAt <= until && EmitSamplesThrough(until)) {
                return;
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
    [[gnu::always_inline]] void Load() {
        LoadGenerators();
        eventAt = NextEventAt();
        BuildMixes();
        SelectMix();

        frameEnd = static_cast<std::uint32_t>(chip.FrameLen >> 32);
        framePosAtStart = chip.FramePos;
        frameAt = framePosAtStart < frameEnd ? frameEnd - framePosAtStart : 1;
        leftSum = static_cast<std::uint32_t>(chip.LeftSum);
        rightSum = static_cast<std::uint32_t>(chip.RightSum);
        tickCount = chip.TickCount;
        sampleTicks = chip.SampleTicks;
        outCount = chip.OutCount;
        sampleAt = SampleDue(TicksToSample(tickCount, sampleTicks >> 16));
    }

    // Trains, gates and levels from the registers and counters; a train is live only when its
    // events can change what is heard.
    [[gnu::always_inline]] void LoadGenerators() {
        const bool anyFollower =
            chip.FixedVol[0] == 0 || chip.FixedVol[1] == 0 || chip.FixedVol[2] == 0;
        // Only followers care whether it holds; for the others a held envelope just takes one
        // step at the end that changes nothing.
        const bool envelopeMoves = !anyFollower || !StepChangesNothing(chip);
        bool noiseHeard = false;
        for (int c = 0; c < ChipChannels; ++c) {
            toneBits |= std::uint32_t{chip.ToneOut[c]} << c;
            toneOpenBits |= (chip.ToneOn[c] ? 0u : 1u) << c;
            noiseOpenBits |= (chip.NoiseOn[c] ? 0u : 1u) << c;
            followsEnvelope[c] = chip.FixedVol[c] == 0;
            leftLevel[c] = static_cast<std::uint32_t>(chip.LeftLevels[c][chip.LevelIndex(c)]);
            rightLevel[c] =
                Stereo ? static_cast<std::uint32_t>(chip.RightLevels[c][chip.LevelIndex(c)]) : 0;
            const bool heard =
                (followsEnvelope[c] && envelopeMoves) || leftLevel[c] != 0 || rightLevel[c] != 0;
            const std::uint32_t period = chip.TonePeriod(c);
            tone[c].Start(TicksToToggle(chip.ToneCount[c] >> 16, period), std::max(period, 1u),
                          heard && chip.ToneOn[c] != 0);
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
    }

    static std::uint64_t SampleDue(std::uint32_t ticks) {
        return ticks == 0xFFFFFFFFu ? Never : ticks;
    }

    // Events on every tick leave no span to jump over. One tone toggling on every tick (a period
    // of 0 or 1) is still cheaper as events than as whole ticks; two such tones, or an envelope
    // that steps on every tick (each step rebuilds the mixes), are not.
    bool TicksCostLessThanSpans() const {
        int everyTick = 0;
        for (const EventTrain& train : tone) {
            everyTick += train.Live() && train.Every == 1 ? 1 : 0;
        }
        return everyTick >= 2 || (envelope.Live() && envelope.Every == 1);
    }

    [[gnu::always_inline]] std::uint64_t NextEventAt() const {
        return std::min({tone[0].Next, tone[1].Next, tone[2].Next, noise.Next, envelope.Next});
    }

    // The mix of every combination of open gates (bit c = channel c), for the current levels.
    [[gnu::always_inline]] void BuildMixes() {
        BuildMixes(leftMixes, leftLevel);
        if constexpr (Stereo) {
            BuildMixes(rightMixes, rightLevel);
        }
    }
    static void BuildMixes(std::array<std::uint32_t, 8>& mixes, const std::uint32_t* level) {
        mixes[0] = 0;
        mixes[1] = level[0];
        mixes[2] = level[1];
        mixes[3] = level[0] + level[1];
        mixes[4] = level[2];
        mixes[5] = level[0] + level[2];
        mixes[6] = level[1] + level[2];
        mixes[7] = mixes[3] + level[2];
    }

    // A channel is open when its tone gate and its noise gate both are (a disabled one is).
    [[gnu::always_inline]] void SelectMix() {
        const std::uint32_t gates =
            (toneBits | toneOpenBits) & (noiseOut != 0 ? AllChannels : noiseOpenBits);
        leftMix = leftMixes[gates];
        rightMix = rightMixes[gates];
    }

    [[gnu::always_inline]] void AddTicks(std::uint64_t ticks) {
        const auto span = static_cast<std::uint32_t>(ticks);
        leftSum += span * leftMix;
        rightSum += span * rightMix;
        tickCount = static_cast<std::uint8_t>(tickCount + span);
        now += ticks;
    }

    // The live generators whose event falls on tick `now` change; the mix follows.
    [[gnu::always_inline]] void ApplyEvents() {
        for (int c = 0; c < ChipChannels; ++c) {
            if (tone[c].Next == now) {
                toneBits ^= 1u << c;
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
        SelectMix();
    }

    [[gnu::always_inline]] void StepEnvelope() {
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
        BuildMixes();
    }

    // Emits the completed sample; true when the buffer is now full and the writer must return.
    [[gnu::always_inline]] bool EmitSample() {
        sampleTicks = NextSampleTicks(sampleTicks, chip.TickStep, tickCount);
        Put<Bits>(chip.OutPtr, outCount, AverageOverTicks(leftSum, tickCount));
        if constexpr (Stereo) {
            Put<Bits>(chip.OutPtr, outCount, AverageOverTicks(rightSum, tickCount));
        }
        leftSum = 0;
        rightSum = 0;
        tickCount = 0;
        sampleAt = now + SampleDue(TicksToSample(0, sampleTicks >> 16));
        return BufferFull();
    }

    // Emits the samples that end by tick `until`, before which the mix does not change; true
    // when the buffer is now full and the writer must return.
    [[gnu::always_inline]] bool EmitSamplesThrough(std::uint64_t until) {
        AddTicks(sampleAt - now);
        if (EmitSample()) {
            return true;
        }
        if (leftMix >= ConstantMixLimit || rightMix >= ConstantMixLimit) {
            while (sampleAt <= until) {
                AddTicks(sampleAt - now);
                if (EmitSample()) {
                    return true;
                }
            }
            return false;
        }
        // Whole samples of a constant mix: their average is the mix itself, and the sums and
        // the tick count stay at 0 from one to the next.
        while (sampleAt <= until) {
            const auto ticks = static_cast<std::uint8_t>(sampleAt - now);
            now = sampleAt;
            sampleTicks = NextSampleTicks(sampleTicks, chip.TickStep, ticks);
            Put<Bits>(chip.OutPtr, outCount, static_cast<std::int32_t>(leftMix));
            if constexpr (Stereo) {
                Put<Bits>(chip.OutPtr, outCount, static_cast<std::int32_t>(rightMix));
            }
            sampleAt = now + SampleDue(TicksToSample(0, sampleTicks >> 16));
            if (BufferFull()) {
                return true;
            }
        }
        return false;
    }

    // After each output sample: when the buffer is full, hands the state back to the chip and
    // notes whether the run is unfinished.
    [[gnu::always_inline]] bool BufferFull() {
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
    [[gnu::always_inline]] void WriteBack() {
        for (int c = 0; c < ChipChannels; ++c) {
            if (!tone[c].Live()) {
                toneBits ^= (tone[c].CatchUp(now) & 1u) << c;
            }
            const std::uint32_t whole =
                now >= tone[c].First
                    ? static_cast<std::uint32_t>(tone[c].Every - (tone[c].Next - now))
                    : static_cast<std::uint16_t>((chip.ToneCount[c] >> 16) + now);
            chip.ToneCount[c] = (chip.ToneCount[c] & 0xFFFFu) | whole << 16;
            chip.ToneOut[c] = static_cast<std::uint8_t>(toneBits >> c & 1);
        }
        if (!noise.Live()) {
            for (std::uint32_t draws = noise.CatchUp(now); draws != 0; --draws) {
                noiseOut = chip.Noise.NextBit(); // one draw per noise period, as ChipTick does
            }
        }
        const std::uint32_t noiseWhole =
            now >= noise.First ? static_cast<std::uint32_t>(noise.Every - (noise.Next - now))
                               : static_cast<std::uint16_t>((chip.NoiseCount >> 16) + now);
        chip.NoiseCount = (chip.NoiseCount & 0xFFFFu) | noiseWhole << 16;
        chip.NoiseOut = static_cast<std::uint16_t>(noiseOut);
        if (!envelope.Live()) {
            const std::uint32_t steps = envelope.CatchUp(now);
            if (envelopeDeferred) {
                CatchUpEnvelope(steps);
            }
        }
        std::uint64_t envWhole = 0;
        if (now >= envelope.First) {
            envWhole = envelope.Every + 1 - (envelope.Next - now);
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
    [[gnu::always_inline]] void CatchUpEnvelope(std::uint32_t steps) {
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
    static constexpr std::uint32_t AllChannels = 7;
    // Below this a mix times up to 255 ticks cannot overflow the signed sum.
    static constexpr std::uint32_t ConstantMixLimit = 1u << 23;
    // Bit c for channel c: its square wave, and its tone or noise disabled (that gate stays open).
    std::uint32_t toneBits = 0;
    std::uint32_t toneOpenBits = 0;
    std::uint32_t noiseOpenBits = 0;
    std::uint32_t noiseOut = 0;
    bool followsEnvelope[ChipChannels]{};
    std::uint32_t leftLevel[ChipChannels]{};
    std::uint32_t rightLevel[ChipChannels]{};
    std::array<std::uint32_t, 8> leftMixes{}; // by open gates
    std::array<std::uint32_t, 8> rightMixes{};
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
