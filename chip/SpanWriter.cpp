// The oversampling writers that jump from one generator event to the next instead of
// running every tick.
#include <algorithm>
#include <array>
#include <bit>

#include "chip/EnvelopeSteppers.h"
#include "chip/SampleWriters.h"
#include "chip/SampleWriting.h"

namespace kvadron {

namespace {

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
// Start sets every field: the writer makes five trains per call and initializes them once.
struct EventTrain {
    std::uint64_t Next;
    std::uint64_t First;
    std::uint64_t Origin; // the first event of the call, from which the counter restarts
    std::uint32_t Every;

    void Start(std::uint32_t first, std::uint32_t every, bool live) {
        First = first;
        Origin = first;
        Every = every;
        Next = live ? first : Never;
    }
    bool Live() const { return Next != Never; }
    void Silence() { Next = Never; }
    // A live train that can no longer be heard: the events from its next one on are counted
    // when it is heard again or when the call ends.
    void Rest() {
        First = Next;
        Next = Never;
    }
    // Events on the ticks up to `now`, the ones handled while live included. A call spans
    // fewer than 2^32 ticks; most silent trains see at most one event in it, and the noise
    // that runs fastest has a power of two for a period: for those the division is skipped.
    std::uint32_t CountUpTo(std::uint64_t now) const {
        if (now < First) {
            return 0;
        }
        const auto since = static_cast<std::uint32_t>(now - First);
        if (since < Every) {
            return 1;
        }
        const bool powerOfTwo = (Every & (Every - 1)) == 0;
        return (powerOfTwo ? since >> std::countr_zero(Every) : since / Every) + 1;
    }
    // For a silent train at the end of the call: sets Next to its first event after tick `now`
    // and gives the number of events up to `now`.
    std::uint32_t CatchUp(std::uint64_t now) {
        const std::uint32_t passed = CountUpTo(now);
        Next = First + std::uint64_t{passed} * Every;
        return passed;
    }
};

// The oversampling writers without a per-tick step. Between two generator events the mix is
// constant, so the ticks up to the next event add (ticks x mix) to the sums at once, and the
// samples that end before it are emitted straight away. The generator counters are turned into
// event trains on entry and back into counters on return, wrap-arounds included, so that the
// chip ends in exactly the state that ChipTick would leave. Generators that cannot be heard in
// this call (a tone or noise on silent channels only, an envelope that nobody follows or that
// holds) do not cut spans at all: songs run their noise and envelope at tiny periods on muted
// channels, and those events would otherwise cost more than the audible ones. The bits such a
// noise would have drawn are skipped in one go at the end, the same bits all the same. A heard
// noise changes every other tick at its fastest: the mixes for both of its bits are ready, so
// that a new bit only picks one.
//
// Level writes that the engine queues for the run (the effect timers' levels) stop the loop at
// their ticks; the run goes on from there with the new level, its trains live or resting as
// the channels can be heard.
//
// All the writer's state is in this one local object, and every step is forced inline, so that
// the compiler can keep that state in registers instead of memory.
template <bool Stereo, unsigned Bits> class SpanWriter {
public:
    explicit SpanWriter(ChipState& target) : chip(target) {}

    void Run() {
        Load();
        if (writeCount == 0 && TicksCostLessThanSpans()) [[unlikely]] {
            WriteTickByTick<true, Stereo, Bits>(chip);
            return;
        }
        for (;;) {
            // The ticks before the next event mix the current state.
            const std::uint64_t until = std::min(eventAt - 1, stopAt);
            if (sampleAt <= until && EmitSamplesThrough(until)) {
                return;
            }
            AddTicks(until - now);
            if (now == stopAt) {
                ApplyLevelWrites();
                if (now == frameAt) {
                    break;
                }
                continue;
            }
            ApplyEvents(); // the generators change first, then the event tick mixes them
        }
        WriteBack();
        FinishRun(chip);
    }

private:
    [[gnu::always_inline]] void Load() {
        LoadGenerators();
        FindNextEvent();
        if constexpr (!Stereo) {
            rightMixes = {};
        }
        BuildMixes();
        SelectMix();

        frameEnd = Whole32(chip.FrameLen);
        framePosAtStart = chip.FramePos;
        frameAt = framePosAtStart < frameEnd ? frameEnd - framePosAtStart : 1;
        writeCount = chip.LevelWriteCount;
        writeIndex = 0;
        stopAt = NextStop();
        leftSum = static_cast<std::uint32_t>(chip.LeftSum);
        rightSum = static_cast<std::uint32_t>(chip.RightSum);
        sampleStart = std::uint64_t{0} - chip.TickCount; // TickCount ticks before the call
        sampleTicks = chip.SampleTicks;
        tickStep = chip.TickStep;
        steadySampleStep = tickStep >= 0x10000u && tickStep <= 0xFF0000u;
        out = static_cast<SampleValue<Bits>*>(chip.OutPtr) + chip.OutCount;
        outEnd = static_cast<SampleValue<Bits>*>(chip.OutPtr) + chip.OutCapacity;
        sampleAt = SampleDue(now, TicksToSample(chip.TickCount, Whole16(sampleTicks)));
    }

    // Where the loop next stops for level writes or the end of the run. The writes count
    // their ticks from the start of the run, which is where they come.
    std::uint64_t NextStop() const {
        return writeIndex < writeCount
                   ? std::min<std::uint64_t>(chip.LevelWrites[writeIndex].AfterTick, frameAt)
                   : frameAt;
    }

    // The level writes due after the ticks so far: a channel that can now be heard has its
    // silent trains catch up and go live, as a new run would start them.
    [[gnu::always_inline]] void ApplyLevelWrites() {
        bool wrote = false;
        while (writeIndex < writeCount && chip.LevelWrites[writeIndex].AfterTick <= now) {
            const LevelWrite write = chip.LevelWrites[writeIndex++];
            const int c = write.Channel;
            chip.ChipRegs[LevelRegister(c)] = write.Value;
            leftLevel[c] = static_cast<std::uint32_t>(chip.LeftLevels[c][chip.LevelIndex(c)]);
            if constexpr (Stereo) {
                rightLevel[c] = static_cast<std::uint32_t>(chip.RightLevels[c][chip.LevelIndex(c)]);
            }
            wrote = true;
        }
        stopAt = NextStop();
        if (wrote) {
            HearAgain();
            BuildMixes();
            FindNextEvent();
            SelectMix();
        }
    }

    // After a level changed: the trains that can now be heard catch up and go live, those that
    // cannot any more rest, as a new run would start them.
    [[gnu::always_inline]] void HearAgain() {
        bool noiseHeard = false;
        for (int c = 0; c < ChipChannels; ++c) {
            const bool heard =
                (followsEnvelope[c] && envelopeMoves) || leftLevel[c] != 0 || rightLevel[c] != 0;
            noiseHeard = noiseHeard || (heard && chip.NoiseOn[c] != 0);
            if (chip.ToneOn[c] == 0 || heard == tone[c].Live()) {
                continue;
            }
            if (heard) {
                toneBits ^= (tone[c].CatchUp(now) & 1u) << c;
            } else {
                tone[c].Rest();
            }
        }
        if (noiseHeard == noise.Live()) {
            return;
        }
        if (noiseHeard) {
            if (const std::uint32_t draws = noise.CatchUp(now); draws != 0) {
                noiseOut = noiseSource.SkipBits(draws);
            }
        } else {
            noise.Rest();
        }
    }

    // Trains, gates and levels from the registers and counters; a train is live only when its
    // events can change what is heard.
    [[gnu::always_inline]] void LoadGenerators() {
        const bool anyFollower =
            chip.FixedVol[0] == 0 || chip.FixedVol[1] == 0 || chip.FixedVol[2] == 0;
        // Only followers care whether it holds; for the others a held envelope just takes one
        // step at the end that changes nothing.
        envelopeMoves = !anyFollower || !EnvelopeHolds(chip);
        bool noiseHeard = false;
        toneBits = 0;
        toneOpenBits = 0;
        noiseOpenBits = 0;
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
            tone[c].Start(TicksToToggle(Whole16(chip.ToneCount[c]), chip.TonePeriod(c)),
                          chip.ToneTicks(c), heard && chip.ToneOn[c] != 0);
            noiseHeard = noiseHeard || (heard && chip.NoiseOn[c] != 0);
        }
        noise.Start(TicksToNoiseBit(Whole16(chip.NoiseCount), chip.NoiseDrawCount()),
                    chip.NoiseTicks(), noiseHeard);
        noiseOut = chip.NoiseOut;
        noiseSource = chip.Noise;
        envPeriod = chip.EnvPeriod();
        envStart = Whole32(chip.EnvCount);
        envelope.Start(TicksToEnvStep(envStart, envPeriod), chip.EnvTicks(),
                       envelopeMoves && anyFollower);
        envelopeDeferred = envelopeMoves && !anyFollower;
    }

    // The tick on which a sample that takes `ticks` from tick `from` on is due; Never when a
    // sample is longer than its byte of tick count can hold.
    static std::uint64_t SampleDue(std::uint64_t from, std::uint32_t ticks) {
        return ticks == 0xFFFFFFFFu ? Never : from + ticks;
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

    // The noise, the most frequent event where it is heard, is kept apart from the others, so
    // that a tick on which it alone changes costs little.
    [[gnu::always_inline]] void FindNextEvent() {
        otherEventAt = std::min({tone[0].Next, tone[1].Next, tone[2].Next, envelope.Next});
        eventAt = std::min(noise.Next, otherEventAt);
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
    // The mixes for either noise bit are ready, so that a new bit only picks one.
    [[gnu::always_inline]] void SelectMix() {
        const std::uint32_t toneGates = toneBits | toneOpenBits;
        leftMixByNoise = {leftMixes[toneGates & noiseOpenBits], leftMixes[toneGates]};
        rightMixByNoise = {rightMixes[toneGates & noiseOpenBits], rightMixes[toneGates]};
        PickNoiseMix();
    }
    [[gnu::always_inline]] void PickNoiseMix() {
        const std::size_t bit = noiseOut != 0 ? 1 : 0;
        leftMix = leftMixByNoise[bit];
        rightMix = rightMixByNoise[bit];
    }
    [[gnu::always_inline]] void DrawNoise() {
        noiseOut = noiseSource.NextBit();
        noise.Next += noise.Every;
    }

    [[gnu::always_inline]] void AddTicks(std::uint64_t ticks) {
        const auto span = static_cast<std::uint32_t>(ticks);
        leftSum += span * leftMix;
        rightSum += span * rightMix;
        now += ticks;
    }

    // The live generators whose event falls on the next tick change; the mix follows.
    [[gnu::always_inline]] void ApplyEvents() {
        const std::uint64_t at = eventAt;
        if (at < otherEventAt) { // a new noise bit alone
            DrawNoise();
            eventAt = std::min(noise.Next, otherEventAt);
            PickNoiseMix();
            return;
        }
        for (int c = 0; c < ChipChannels; ++c) {
            if (tone[c].Next == at) {
                toneBits ^= 1u << c;
                tone[c].Next += tone[c].Every;
            }
        }
        if (noise.Next == at) {
            DrawNoise();
        }
        if (envelope.Next == at) {
            StepEnvelope();
        }
        FindNextEvent();
        SelectMix();
    }

    [[gnu::always_inline]] void StepEnvelope() {
        const bool moved = chip.StepEnvelope();
        envelope.Next += envelope.Every;
        if (!moved) {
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

    // The ticks of the pending sample as a byte counts them, kept as its start so that the
    // spans need not count them.
    std::uint8_t TickCount() const { return static_cast<std::uint8_t>(now - sampleStart); }

    // Emits the completed sample; true when the buffer is now full and the writer must return.
    [[gnu::always_inline]] bool EmitSample() {
        const std::uint8_t tickCount = TickCount();
        sampleTicks = NextSampleTicks(sampleTicks, tickStep, tickCount);
        *out++ = ToSample<Bits>(AverageOverTicks(leftSum, tickCount));
        if constexpr (Stereo) {
            *out++ = ToSample<Bits>(AverageOverTicks(rightSum, tickCount));
        }
        leftSum = 0;
        rightSum = 0;
        sampleStart = now;
        sampleAt = SampleDue(now, TicksToSample(0, Whole16(sampleTicks)));
        return BufferFull();
    }

    // Emits the samples that end by tick `until`, before which the mix does not change; true
    // when the buffer is now full and the writer must return.
    [[gnu::always_inline]] bool EmitSamplesThrough(std::uint64_t until) {
        AddTicks(sampleAt - now);
        if (EmitSample()) {
            return true;
        }
        // Whole samples of a constant mix: their average is the mix itself, and the sums and
        // the tick count stay at 0 from one to the next. The engine's rates always allow it;
        // any other step takes the general way.
        if (leftMix < ConstantMixLimit && rightMix < ConstantMixLimit && steadySampleStep &&
            Whole16(sampleTicks) != 0) {
            return EmitSteadySamplesThrough(until);
        }
        while (sampleAt <= until) {
            AddTicks(sampleAt - now);
            if (EmitSample()) {
                return true;
            }
        }
        return false;
    }

    // EmitSamplesThrough's constant-mix loop when every sample spans 1 to 255 whole ticks: a
    // sample then takes all the whole ticks of its boundary, and NextSampleTicks and
    // TicksToSample come down to keeping the fraction and adding the step. The loop works on
    // locals: the members live in memory, and a store of a sample may alias them besides.
    [[gnu::always_inline]] bool EmitSteadySamplesThrough(std::uint64_t until) {
        const SampleValue<Bits> left = ToSample<Bits>(static_cast<std::int32_t>(leftMix));
        const SampleValue<Bits> right = ToSample<Bits>(static_cast<std::int32_t>(rightMix));
        const std::uint32_t step = tickStep;
        SampleValue<Bits>* const end = outEnd;
        SampleValue<Bits>* next = out;
        std::uint64_t at = sampleAt;
        std::uint64_t last = now;
        std::uint32_t boundary = sampleTicks;
        bool filled = false;
        while (at <= until) {
            last = at;
            boundary = (boundary & 0xFFFFu) + step;
            *next++ = left;
            if constexpr (Stereo) {
                *next++ = right;
            }
            at = last + Whole16(boundary);
            if (next >= end) {
                filled = true;
                break;
            }
        }
        out = next;
        now = last;
        sampleStart = last;
        sampleAt = at;
        sampleTicks = boundary;
        return filled && BufferFull();
    }

    // After each output sample: when the buffer is full, hands the state back to the chip and
    // notes whether the run is unfinished.
    [[gnu::always_inline]] bool BufferFull() {
        if (out < outEnd) {
            return false;
        }
        WriteBack();
        StopAtFullBuffer(chip, frameEnd);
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
                now >= tone[c].Origin
                    ? static_cast<std::uint32_t>(tone[c].Every - (tone[c].Next - now))
                    : static_cast<std::uint16_t>(Whole16(chip.ToneCount[c]) + now);
            chip.ToneCount[c] = WithWhole16(chip.ToneCount[c], whole);
            chip.ToneOut[c] = static_cast<std::uint8_t>(toneBits >> c & 1);
        }
        if (!noise.Live()) {
            // One draw per noise period, as ChipTick does: the bits heard later stay the same.
            if (const std::uint32_t draws = noise.CatchUp(now); draws != 0) {
                noiseOut = noiseSource.SkipBits(draws);
            }
        }
        const std::uint32_t noiseWhole =
            now >= noise.Origin ? static_cast<std::uint32_t>(noise.Every - (noise.Next - now))
                                : static_cast<std::uint16_t>(Whole16(chip.NoiseCount) + now);
        chip.NoiseCount = WithWhole16(chip.NoiseCount, noiseWhole);
        chip.NoiseOut = static_cast<std::uint16_t>(noiseOut);
        chip.Noise = noiseSource;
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
        chip.EnvCount = WithWhole32(chip.EnvCount, envWhole);
        chip.LeftSum = static_cast<std::int32_t>(leftSum);
        chip.RightSum = static_cast<std::int32_t>(rightSum);
        chip.TickCount = TickCount();
        chip.SampleTicks = sampleTicks;
        chip.FramePos = static_cast<std::uint32_t>(framePosAtStart + now);
        chip.OutCount =
            static_cast<std::uint16_t>(out - static_cast<SampleValue<Bits>*>(chip.OutPtr));
        chip.LevelWriteCount = 0;
    }

    // The steps of an envelope that no channel followed; once it holds, the rest change nothing.
    [[gnu::always_inline]] void CatchUpEnvelope(std::uint32_t steps) {
        for (; steps != 0 && chip.StepEnvelope(); --steps) {
        }
    }

    ChipState& chip;

    // Load sets all of these before any use: the writer runs for every few dozen ticks.
    // Generators.
    EventTrain tone[ChipChannels];
    EventTrain noise;
    EventTrain envelope;
    bool envelopeDeferred; // moving but followed by no channel: steps at the end
    bool envelopeMoves;    // as Load found it: no channel follows it, or it does not hold
    std::uint32_t envPeriod;
    std::uint32_t envStart;
    // Below this a mix times up to 255 ticks cannot overflow the signed sum.
    static constexpr std::uint32_t ConstantMixLimit = 1u << 23;
    // Bit c for channel c: its square wave, and its tone or noise disabled (that gate stays open).
    std::uint32_t toneBits;
    std::uint32_t toneOpenBits;
    std::uint32_t noiseOpenBits;
    std::uint32_t noiseOut;
    NoiseSource noiseSource; // the chip's, in a register while the call runs
    bool followsEnvelope[ChipChannels];
    std::uint32_t leftLevel[ChipChannels];
    std::uint32_t rightLevel[ChipChannels];
    std::array<std::uint32_t, 8> leftMixes; // by open gates; the right ones stay 0 in mono
    std::array<std::uint32_t, 8> rightMixes;
    std::array<std::uint32_t, 2> leftMixByNoise; // by the noise bit
    std::array<std::uint32_t, 2> rightMixByNoise;
    std::uint32_t leftMix;
    std::uint32_t rightMix;
    std::uint64_t eventAt;
    std::uint64_t otherEventAt; // the first event of a tone or the envelope

    // Output accounting.
    std::uint32_t frameEnd;
    std::uint32_t framePosAtStart;
    std::uint64_t frameAt;
    std::uint64_t stopAt; // the end of the run or the next level write, whichever comes first
    std::uint32_t writeCount;
    std::uint32_t writeIndex;
    std::uint64_t now = 0; // ticks produced by this call
    std::uint64_t sampleAt;
    std::uint32_t leftSum;
    std::uint32_t rightSum;
    std::uint64_t sampleStart; // the tick after which the pending sample began
    std::uint32_t sampleTicks;
    std::uint32_t tickStep; // the chip's, kept here: 8-bit stores may alias the chip
    bool steadySampleStep;  // a sample boundary plus the step has 1 to 255 whole ticks
    SampleValue<Bits>* out; // the next value goes here
    SampleValue<Bits>* outEnd;
};

} // namespace

template <bool Stereo, unsigned Bits> void WriteBySpans(ChipState& chip) {
    if (AlreadyFull(chip)) {
        return;
    }
    SpanWriter<Stereo, Bits>(chip).Run();
}

template void WriteBySpans<true, 16>(ChipState& chip);
template void WriteBySpans<true, 8>(ChipState& chip);
template void WriteBySpans<false, 16>(ChipState& chip);
template void WriteBySpans<false, 8>(ChipState& chip);

} // namespace kvadron
