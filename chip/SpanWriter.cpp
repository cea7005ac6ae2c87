// The oversampling writers that skip the step on every tick: from one generator event to the
// next where events are few, and a block of ticks at a time, the gates as bits, where they are
// many.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>

#include "chip/EnvelopeSteppers.h"
#include "chip/GeneratorEvents.h"
#include "chip/SampleAverage.h"
#include "chip/SampleWriters.h"
#include "chip/SampleWriting.h"

namespace kvadron {

namespace {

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

    [[gnu::always_inline]] void start(std::uint32_t first, std::uint32_t every, bool live) {
        First = first;
        Origin = first;
        Every = every;
        Next = live ? first : Never;
    }
    [[gnu::always_inline]] bool live() const { return Next != Never; }
    [[gnu::always_inline]] void silence() { Next = Never; }
    // A live train that can no longer be heard: the events from its next one on are counted
    // when it is heard again or when the call ends.
    [[gnu::always_inline]] void rest() {
        First = Next;
        Next = Never;
    }
    // Events on the ticks up to `now`, the ones handled while live included. A call spans
    // fewer than 2^32 ticks; most silent trains see at most one event in it, and the noise
    // that runs fastest has a power of two for a period: for those the division is skipped.
    [[gnu::always_inline]] std::uint32_t countUpTo(std::uint64_t now) const {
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
    [[gnu::always_inline]] std::uint32_t catchUp(std::uint64_t now) {
        const std::uint32_t passed = countUpTo(now);
        Next = First + std::uint64_t{passed} * Every;
        return passed;
    }
};

// The oversampling writers without a per-tick step, in two ways that give the same samples.
//
// Spans: between two generator events the mix is constant, so the ticks up to the next event add
// (ticks x mix) to the sums at once, and the samples that end before it are emitted straight away.
// The generator counters are turned into event trains on entry and back into counters on return,
// wrap-arounds included, so that the chip ends in exactly the state that ChipTick would leave.
// Generators that cannot be heard in this call (a tone or noise on silent channels only, an
// envelope that nobody follows or that holds) do not cut spans at all: songs run their noise and
// envelope at tiny periods on muted channels, and those events would otherwise cost more than the
// audible ones. The bits such a noise would have drawn are skipped in one go at the end, the same
// bits all the same. A heard noise changes every other tick at its fastest: the mixes for both of
// its bits are ready, so that a new bit only picks one.
//
// Gates: where the heard generators make many events, the writer takes up to 63 ticks at a
// time. Each channel's gate over them (its tone's and its noise's, both open) is one 64-bit
// word, built from the block's events with a shift and an xor each, and a sample's sum is each
// channel's level times its open ticks in the sample, a popcount. Envelope steps cut a block
// into pieces of constant levels. Spans must branch, event by event, on whether the event or
// the end of a sample comes first, and in busy songs that order is random: mispredicting it
// cost more than the mixing. The gates have no such branch.
//
// The periods stay for the call, and only level writes change which generators are heard: the
// way is chosen on load and after each level write, by the events the heard generators make in
// a block.
//
// Level writes that the engine queues for the run (the effect timers' levels) stop the loop at
// their ticks; the run goes on from there with the new level, its trains live or resting as
// the channels can be heard.
//
// All the writer's state is in this one local object, and every step is forced inline, so that
// the compiler can keep that state in registers instead of memory.
template <bool Stereo, unsigned Bits> class SpanWriter {
public:
    [[gnu::always_inline]] explicit SpanWriter(ChipState& target) : Chip(target) {}

    [[gnu::always_inline]] void run() {
        load();
        if (WriteCount == 0 && ticksCostLessThanSpans()) [[unlikely]] {
            writeTickByTick<true, Stereo, Bits>(Chip);
            return;
        }
        for (;;) {
            if (Dense) {
                const std::uint64_t end = std::min({Now + BlockTicks, StopAt, fillTick()});
                buildGates(end);
                if (mixBlock(end)) {
                    return;
                }
            } else if (spansThrough(StopAt)) {
                return;
            }
            if (Now == StopAt) {
                applyLevelWrites();
                if (Now == FrameAt) {
                    break;
                }
            }
        }
        writeBack();
        finishRun(Chip);
    }

private:
    [[gnu::always_inline]] void load() {
        loadGenerators();
        if constexpr (!Stereo) {
            RightMixes = {};
        }

        FrameEnd = whole32(Chip.FrameLen);
        FramePosAtStart = Chip.FramePos;
        FrameAt = FramePosAtStart < FrameEnd ? FrameEnd - FramePosAtStart : 1;
        WriteCount = Chip.LevelWriteCount;
        WriteIndex = 0;
        StopAt = nextStop();
        LeftSum = static_cast<std::uint32_t>(Chip.LeftSum);
        RightSum = static_cast<std::uint32_t>(Chip.RightSum);
        SampleStart = std::uint64_t{0} - Chip.TickCount; // TickCount ticks before the call
        SampleTicks = Chip.SampleTicks;
        TickStep = Chip.TickStep;
        Out = static_cast<SampleValue<Bits>*>(Chip.OutPtr) + Chip.OutCount;
        OutEnd = static_cast<SampleValue<Bits>*>(Chip.OutPtr) + Chip.OutCapacity;
        SampleAt = sampleDue(Now, ticksToSample(Chip.TickCount, whole16(SampleTicks)));
        FillAt = Never;
        countEventsPerBlock();
        SteadySampleStep = TickStep >= 0x10000u && TickStep <= 0xFF0000u;
        Steady = steadyNow();
    }

    // Where the loop next stops for level writes or the end of the run. The writes count
    // their ticks from the start of the run, which is where they come.
    std::uint64_t nextStop() const {
        return WriteIndex < WriteCount
                   ? std::min<std::uint64_t>(Chip.LevelWrites[WriteIndex].AfterTick, FrameAt)
                   : FrameAt;
    }

    // The level writes due after the ticks so far: a channel that can now be heard has its
    // silent trains catch up and go live, as a new run would start them.
    [[gnu::always_inline]] void applyLevelWrites() {
        bool wrote = false;
        while (WriteIndex < WriteCount && Chip.LevelWrites[WriteIndex].AfterTick <= Now) {
            const LevelWrite write = Chip.LevelWrites[WriteIndex++];
            const int c = write.Channel;
            Chip.ChipRegs[levelRegister(c)] = write.Value;
            LeftLevel[c] = static_cast<std::uint32_t>(Chip.LeftLevels[c][Chip.levelIndex(c)]);
            if constexpr (Stereo) {
                RightLevel[c] = static_cast<std::uint32_t>(Chip.RightLevels[c][Chip.levelIndex(c)]);
            }
            wrote = true;
        }
        StopAt = nextStop();
        if (wrote) {
            hearAgain();
            Dense = eventsPerBlock() >= DenseEvents;
        }
    }

    // After a level changed: the trains that can now be heard catch up and go live, those that
    // cannot any more rest, as a new run would start them.
    [[gnu::always_inline]] void hearAgain() {
        bool noiseHeard = false;
        for (int c = 0; c < ChipChannels; ++c) {
            const bool heard =
                (FollowsEnvelope[c] && EnvelopeMoves) || LeftLevel[c] != 0 || RightLevel[c] != 0;
            noiseHeard = noiseHeard || (heard && Chip.NoiseOn[c] != 0);
            if (Chip.ToneOn[c] == 0 || heard == Tone[c].live()) {
                continue;
            }
            if (heard) {
                ToneBits ^= (Tone[c].catchUp(Now) & 1u) << c;
            } else {
                Tone[c].rest();
            }
        }
        if (noiseHeard == Noise.live()) {
            return;
        }
        if (noiseHeard) {
            if (const std::uint32_t draws = Noise.catchUp(Now); draws != 0) {
                NoiseOut = NoiseBits.skipBits(draws);
            }
        } else {
            Noise.rest();
        }
    }

    // Trains, gates and levels from the registers and counters; a train is live only when its
    // events can change what is heard.
    [[gnu::always_inline]] void loadGenerators() {
        const bool anyFollower =
            Chip.FixedVol[0] == 0 || Chip.FixedVol[1] == 0 || Chip.FixedVol[2] == 0;
        // Only followers care whether it holds; for the others a held envelope just takes one
        // step at the end that changes nothing.
        EnvelopeMoves = !anyFollower || !envelopeHolds(Chip);
        bool noiseHeard = false;
        ToneBits = 0;
        ToneOpenBits = 0;
        NoiseOpenBits = 0;
        for (int c = 0; c < ChipChannels; ++c) {
            ToneBits |= std::uint32_t{Chip.ToneOut[c]} << c;
            ToneOpenBits |= (Chip.ToneOn[c] ? 0u : 1u) << c;
            NoiseOpenBits |= (Chip.NoiseOn[c] ? 0u : 1u) << c;
            FollowsEnvelope[c] = Chip.FixedVol[c] == 0;
            LeftLevel[c] = static_cast<std::uint32_t>(Chip.LeftLevels[c][Chip.levelIndex(c)]);
            RightLevel[c] =
                Stereo ? static_cast<std::uint32_t>(Chip.RightLevels[c][Chip.levelIndex(c)]) : 0;
            const bool heard =
                (FollowsEnvelope[c] && EnvelopeMoves) || LeftLevel[c] != 0 || RightLevel[c] != 0;
            Tone[c].start(ticksToToggle(whole16(Chip.ToneCount[c]), Chip.tonePeriod(c)),
                          Chip.toneTicks(c), heard && Chip.ToneOn[c] != 0);
            noiseHeard = noiseHeard || (heard && Chip.NoiseOn[c] != 0);
        }
        Noise.start(ticksToNoiseBit(whole16(Chip.NoiseCount), Chip.noiseDrawCount()),
                    Chip.noiseTicks(), noiseHeard);
        NoiseOut = Chip.NoiseOut;
        NoiseBits = Chip.Noise;
        EnvPeriod = Chip.envPeriod();
        EnvStart = whole32(Chip.EnvCount);
        Envelope.start(ticksToEnvStep(EnvStart, EnvPeriod), Chip.envTicks(),
                       EnvelopeMoves && anyFollower);
        EnvelopeDeferred = EnvelopeMoves && !anyFollower;
    }

    // The tick on which a sample that takes `ticks` from tick `from` on is due; Never when a
    // sample is longer than its byte of tick count can hold.
    static std::uint64_t sampleDue(std::uint64_t from, std::uint32_t ticks) {
        return ticks == SampleNeverDue ? Never : from + ticks;
    }

    // Events on every tick leave no span to jump over. One tone toggling on every tick (a period
    // of 0 or 1) is still cheaper as events than as whole ticks; two such tones, or an envelope
    // that steps on every tick (each step rebuilds the mixes), are not.
    bool ticksCostLessThanSpans() const {
        int everyTick = 0;
        for (const EventTrain& train : Tone) {
            everyTick += train.live() && train.Every == 1 ? 1 : 0;
        }
        return everyTick >= 2 || (Envelope.live() && Envelope.Every == 1);
    }

    // Spans.

    // The ticks through `end`, span by span; true when the buffer is now full and the writer
    // has handed the state back.
    [[gnu::always_inline]] bool spansThrough(std::uint64_t end) {
        findNextEvent();
        buildMixes();
        selectMix();
        for (;;) {
            // The ticks before the next event mix the current state.
            const std::uint64_t until = std::min(EventAt - 1, end);
            if (SampleAt <= until && emitSamplesThrough(until)) {
                return true;
            }
            addSpan(until - Now);
            if (Now == end) {
                return false;
            }
            applyEvents(); // the generators change first, then the event tick mixes them
        }
    }

    // The noise, the most frequent event where it is heard, is kept apart from the others, so
    // that a tick on which it alone changes costs little.
    [[gnu::always_inline]] void findNextEvent() {
        OtherEventAt = std::min({Tone[0].Next, Tone[1].Next, Tone[2].Next, Envelope.Next});
        EventAt = std::min(Noise.Next, OtherEventAt);
    }

    // The mix of every combination of open gates (bit c = channel c), for the current levels.
    [[gnu::always_inline]] void buildMixes() {
        buildMixes(LeftMixes, LeftLevel);
        if constexpr (Stereo) {
            buildMixes(RightMixes, RightLevel);
        }
    }
    static void buildMixes(std::array<std::uint32_t, 8>& mixes, const std::uint32_t* level) {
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
    [[gnu::always_inline]] void selectMix() {
        const std::uint32_t toneGates = ToneBits | ToneOpenBits;
        LeftMixByNoise = {LeftMixes[toneGates & NoiseOpenBits], LeftMixes[toneGates]};
        RightMixByNoise = {RightMixes[toneGates & NoiseOpenBits], RightMixes[toneGates]};
        pickNoiseMix();
    }
    [[gnu::always_inline]] void pickNoiseMix() {
        const std::size_t bit = NoiseOut != 0 ? 1 : 0;
        LeftMix = LeftMixByNoise[bit];
        RightMix = RightMixByNoise[bit];
    }
    [[gnu::always_inline]] void drawNoise() {
        NoiseOut = NoiseBits.nextBit();
        Noise.Next += Noise.Every;
    }

    [[gnu::always_inline]] void addSpan(std::uint64_t ticks) {
        const auto span = static_cast<std::uint32_t>(ticks);
        LeftSum += span * LeftMix;
        RightSum += span * RightMix;
        Now += ticks;
    }

    // The live generators whose event falls on the next tick change; the mix follows.
    [[gnu::always_inline]] void applyEvents() {
        const std::uint64_t at = EventAt;
        if (at < OtherEventAt) { // a new noise bit alone
            drawNoise();
            EventAt = std::min(Noise.Next, OtherEventAt);
            pickNoiseMix();
            return;
        }
        for (int c = 0; c < ChipChannels; ++c) {
            if (Tone[c].Next == at) {
                ToneBits ^= 1u << c;
                Tone[c].Next += Tone[c].Every;
            }
        }
        if (Noise.Next == at) {
            drawNoise();
        }
        if (Envelope.Next == at) {
            stepEnvelope();
        }
        findNextEvent();
        selectMix();
    }

    // Gates.

    // About how many events the live trains make in a block: each train's share is worked out
    // on load, the periods staying for the call. Which trains are heard changes at random with
    // the levels, hence masks, not branches.
    [[gnu::always_inline]] std::uint32_t eventsPerBlock() const {
        std::uint32_t events = NoisePerBlock & liveMask(Noise);
        for (int c = 0; c < ChipChannels; ++c) {
            events += TonePerBlock[c] & liveMask(Tone[c]);
        }
        return events;
    }
    static std::uint32_t liveMask(const EventTrain& train) {
        return 0u - static_cast<std::uint32_t>(train.live());
    }
    [[gnu::always_inline]] void countEventsPerBlock() {
        for (int c = 0; c < ChipChannels; ++c) {
            TonePerBlock[c] = static_cast<std::uint32_t>(BlockTicks / Tone[c].Every);
        }
        NoisePerBlock = static_cast<std::uint32_t>(BlockTicks / Noise.Every);
        Dense = eventsPerBlock() >= DenseEvents;
    }

    // The tick on which the sample that fills the buffer ends, once that can fall within a
    // block (every sample takes at least one tick); Never before then. The block that ends
    // there leaves the generators exactly where the returning writer must hand them back.
    [[gnu::always_inline]] std::uint64_t fillTick() {
        const auto room =
            static_cast<std::uint64_t>(OutEnd - Out + ValuesPerSample - 1) / ValuesPerSample;
        if (FillAt != Never || room > BlockTicks) [[likely]] {
            return FillAt;
        }
        std::uint64_t at = SampleAt;
        std::uint64_t start = SampleStart;
        std::uint32_t boundary = SampleTicks;
        for (std::uint64_t left = room; left > 1 && at != Never; --left) {
            boundary = nextSampleTicks(boundary, TickStep, static_cast<std::uint8_t>(at - start));
            start = at;
            at = sampleDue(at, ticksToSample(0, whole16(boundary)));
        }
        FillAt = at;
        return at;
    }

    // The gates of the ticks after Now up to `end` (at most BlockTicks of them), bit i for tick
    // Now + 1 + i; the live trains move on past `end`. A train that is not live belongs to a
    // channel that adds nothing, and a disabled tone or noise keeps its gate open.
    [[gnu::always_inline]] void buildGates(std::uint64_t end) {
        const std::uint64_t start = Now;
        BlockStart = start;
        std::uint64_t toneWords[ChipChannels];
        for (int c = 0; c < ChipChannels; ++c) {
            std::uint64_t word = allBitsIf(ToneBits >> c & 1u);
            std::uint64_t next = Tone[c].Next;
            const std::uint64_t every = Tone[c].Every;
            std::uint32_t toggles = 0;
            for (; next <= end; next += every) {
                word ^= ~std::uint64_t{0} << (next - start - 1);
                ++toggles;
            }
            Tone[c].Next = next;
            ToneBits ^= (toggles & 1u) << c;
            toneWords[c] = word | allBitsIf(ToneOpenBits >> c & 1u);
        }
        std::uint64_t noiseWord = allBitsIf(NoiseOut);
        if (std::uint64_t next = Noise.Next; next <= end) {
            // The block's draws are read from the state as it stands, so that they do not wait
            // for one another as steps of the generator would; a block holds at most 32.
            const NoiseSource::Run run = NoiseBits.beginRun();
            const std::uint64_t every = Noise.Every;
            std::uint32_t bit = NoiseOut;
            std::uint32_t draws = 0;
            for (; next <= end; next += every) {
                const std::uint32_t drawn = run.bit(draws++);
                noiseWord ^= (~std::uint64_t{0} << (next - start - 1)) & allBitsIf(drawn ^ bit);
                bit = drawn;
            }
            NoiseBits.endRun(draws);
            Noise.Next = next;
            NoiseOut = bit;
        }
        for (int c = 0; c < ChipChannels; ++c) {
            Gates[c] = toneWords[c] & (noiseWord | allBitsIf(NoiseOpenBits >> c & 1u));
        }
    }
    static std::uint64_t allBitsIf(std::uint32_t bit) { return std::uint64_t{0} - (bit & 1u); }

    // Mixes the block through `end` in pieces of constant levels, cut where the envelope
    // steps, and emits the samples as they end; true when the buffer is now full and the
    // writer has handed the state back.
    [[gnu::always_inline]] bool mixBlock(std::uint64_t end) {
        for (;;) {
            const std::uint64_t pieceEnd = std::min(Envelope.Next - 1, end);
            if (Steady) [[likely]] {
                if (Stereo && sumsPack()) {
                    mixSteadySamplesThrough<true>(pieceEnd);
                } else {
                    mixSteadySamplesThrough<false>(pieceEnd);
                }
            } else {
                while (SampleAt <= pieceEnd) {
                    mixThrough(SampleAt);
                    emitSample();
                }
            }
            mixThrough(pieceEnd);
            if (Out >= OutEnd) [[unlikely]] {
                writeBack();
                stopAtFullBuffer(Chip, FrameEnd);
                return true;
            }
            if (Now == end) {
                return false;
            }
            stepEnvelope(); // on the next tick, which the next piece mixes
        }
    }

    // Adds the gated levels of the ticks after Now up to `until`, within the block, to the
    // sums: each channel's level once for every tick its gate is open.
    [[gnu::always_inline]] void mixThrough(std::uint64_t until) {
        const std::uint64_t ticks = lowBits(until - BlockStart) & ~lowBits(Now - BlockStart);
        std::uint32_t left = 0;
        std::uint32_t right = 0;
        for (int c = 0; c < ChipChannels; ++c) {
            const auto open = static_cast<std::uint32_t>(std::popcount(Gates[c] & ticks));
            left += open * LeftLevel[c];
            if constexpr (Stereo) {
                right += open * RightLevel[c];
            }
        }
        LeftSum += left;
        RightSum += right;
        Now = until;
    }

    // Both sums fit in one word, without a carry from the left one into the right: levels
    // under 2^21 and a pending sum under 2^31, which up to 255 ticks of three channels keep
    // under 2^32.
    [[gnu::always_inline]] bool sumsPack() const {
        const std::uint32_t levels = LeftLevel[0] | LeftLevel[1] | LeftLevel[2] | RightLevel[0] |
                                     RightLevel[1] | RightLevel[2];
        return levels < (1u << 21) && (LeftSum | RightSum) < (1u << 31);
    }

    // The samples that end by `until` within the piece, once steady: each takes all the whole
    // ticks of its boundary. Packed: the sums add up in one word, as sumsPack allows. The loop
    // works on locals, which the stores of samples cannot alias.
    template <bool Packed>
    [[gnu::always_inline]] void mixSteadySamplesThrough(std::uint64_t until) {
        std::uint64_t at = SampleAt;
        if (at > until) {
            return;
        }
        const std::uint64_t gates0 = Gates[0];
        const std::uint64_t gates1 = Gates[1];
        const std::uint64_t gates2 = Gates[2];
        const std::uint32_t step = TickStep;
        const std::uint64_t blockStart = BlockStart;
        std::uint64_t before = lowBits(Now - blockStart); // the block's ticks already mixed
        std::uint64_t start = SampleStart;
        std::uint32_t boundary = SampleTicks;
        std::uint32_t leftSum = LeftSum;
        std::uint32_t rightSum = RightSum;
        SampleValue<Bits>* out = Out;
        const std::uint64_t both0 = LeftLevel[0] | std::uint64_t{RightLevel[0]} << 32;
        const std::uint64_t both1 = LeftLevel[1] | std::uint64_t{RightLevel[1]} << 32;
        const std::uint64_t both2 = LeftLevel[2] | std::uint64_t{RightLevel[2]} << 32;
        do {
            const std::uint64_t through = lowBits(at - blockStart);
            const std::uint64_t ticks = through ^ before;
            const auto open0 = static_cast<std::uint32_t>(std::popcount(gates0 & ticks));
            const auto open1 = static_cast<std::uint32_t>(std::popcount(gates1 & ticks));
            const auto open2 = static_cast<std::uint32_t>(std::popcount(gates2 & ticks));
            const auto tickCount = static_cast<std::uint8_t>(at - start);
            if constexpr (Packed) {
                const std::uint64_t both = (leftSum | std::uint64_t{rightSum} << 32) +
                                           open0 * both0 + open1 * both1 + open2 * both2;
                leftSum = static_cast<std::uint32_t>(both);
                rightSum = static_cast<std::uint32_t>(both >> 32);
            } else {
                leftSum += open0 * LeftLevel[0] + open1 * LeftLevel[1] + open2 * LeftLevel[2];
                if constexpr (Stereo) {
                    rightSum +=
                        open0 * RightLevel[0] + open1 * RightLevel[1] + open2 * RightLevel[2];
                }
            }
            // A steady sample has at least one tick: the quick average needs only small sums.
            if ((leftSum | rightSum) < sample_average::SampleSumLimit) [[likely]] {
                out[0] = toSample<Bits>(averageOfSmallSum(leftSum, tickCount));
                if constexpr (Stereo) {
                    out[1] = toSample<Bits>(averageOfSmallSum(rightSum, tickCount));
                }
            } else {
                out[0] = toSample<Bits>(averageOverTicks(leftSum, tickCount));
                if constexpr (Stereo) {
                    out[1] = toSample<Bits>(averageOverTicks(rightSum, tickCount));
                }
            }
            out += ValuesPerSample;
            leftSum = 0;
            rightSum = 0;
            start = at;
            before = through;
            boundary = (boundary & 0xFFFFu) + step;
            at += whole16(boundary);
        } while (at <= until);
        Out = out;
        LeftSum = 0;
        RightSum = 0;
        SampleStart = start;
        Now = start;
        SampleTicks = boundary;
        SampleAt = at;
    }

    static std::uint64_t lowBits(std::uint64_t count) { return (std::uint64_t{1} << count) - 1; }

    [[gnu::always_inline]] void stepEnvelope() {
        const bool moved = Chip.stepEnvelope();
        Envelope.Next += Envelope.Every;
        if (!moved) {
            Envelope.silence(); // holding from now on: the rest are counted at the end
            return;
        }
        const int step = Chip.EnvPos & 31;
        for (int c = 0; c < ChipChannels; ++c) {
            if (FollowsEnvelope[c]) {
                LeftLevel[c] = static_cast<std::uint32_t>(Chip.LeftLevels[c][step]);
                if constexpr (Stereo) {
                    RightLevel[c] = static_cast<std::uint32_t>(Chip.RightLevels[c][step]);
                }
            }
        }
        buildMixes();
    }

    // The ticks of the pending sample as a byte counts them, kept as its start so that the
    // spans need not count them.
    std::uint8_t ticksIntoSample() const { return static_cast<std::uint8_t>(Now - SampleStart); }

    // Emits the sample that ends now and moves the boundary on. A block's samples end only
    // here; a span's also check the buffer.
    [[gnu::always_inline]] void emitSample() {
        const std::uint8_t tickCount = ticksIntoSample();
        *Out++ = toSample<Bits>(averageOverTicks(LeftSum, tickCount));
        if constexpr (Stereo) {
            *Out++ = toSample<Bits>(averageOverTicks(RightSum, tickCount));
        }
        LeftSum = 0;
        RightSum = 0;
        SampleStart = Now;
        if (Steady) [[likely]] {
            // The sample took every whole tick of its boundary: only the fraction stays.
            SampleTicks = (SampleTicks & 0xFFFFu) + TickStep;
            SampleAt = Now + whole16(SampleTicks);
            return;
        }
        SampleTicks = nextSampleTicks(SampleTicks, TickStep, tickCount);
        SampleAt = sampleDue(Now, ticksToSample(0, whole16(SampleTicks)));
        Steady = steadyNow(); // once steady, the samples stay so
    }
    // True when the buffer is now full and the writer must return.
    [[gnu::always_inline]] bool emitSpanSample() {
        emitSample();
        return bufferFull();
    }

    // Every sample from the pending one on takes all the whole ticks of its boundary and
    // spans 1 to 255 ticks: the boundary then only keeps its fraction and adds the step.
    bool steadyNow() const {
        const std::uint32_t whole = whole16(SampleTicks);
        return SteadySampleStep && whole - 1u < 0xFFu && SampleAt - SampleStart == whole;
    }

    // Emits the samples that end by tick `until`, before which the mix does not change; true
    // when the buffer is now full and the writer must return.
    [[gnu::always_inline]] bool emitSamplesThrough(std::uint64_t until) {
        addSpan(SampleAt - Now);
        if (emitSpanSample()) {
            return true;
        }
        // Whole samples of a constant mix: their average is the mix itself, and the sums and
        // the tick count stay at 0 from one to the next. The engine's rates always allow it;
        // any other step takes the general way.
        if (LeftMix < ConstantMixLimit && RightMix < ConstantMixLimit && SteadySampleStep &&
            whole16(SampleTicks) != 0) {
            return emitSteadySamplesThrough(until);
        }
        while (SampleAt <= until) {
            addSpan(SampleAt - Now);
            if (emitSpanSample()) {
                return true;
            }
        }
        return false;
    }

    // emitSamplesThrough's constant-mix loop when every sample spans 1 to 255 whole ticks: a
    // sample then takes all the whole ticks of its boundary, and nextSampleTicks and
    // ticksToSample come down to keeping the fraction and adding the step. The loop works on
    // locals: the members live in memory, and a store of a sample may alias them besides.
    [[gnu::always_inline]] bool emitSteadySamplesThrough(std::uint64_t until) {
        const SampleValue<Bits> left = toSample<Bits>(static_cast<std::int32_t>(LeftMix));
        const SampleValue<Bits> right = toSample<Bits>(static_cast<std::int32_t>(RightMix));
        const std::uint32_t step = TickStep;
        SampleValue<Bits>* const outEnd = OutEnd;
        SampleValue<Bits>* next = Out;
        std::uint64_t at = SampleAt;
        std::uint64_t last = Now;
        std::uint32_t boundary = SampleTicks;
        bool filled = false;
        while (at <= until) {
            last = at;
            boundary = (boundary & 0xFFFFu) + step;
            *next++ = left;
            if constexpr (Stereo) {
                *next++ = right;
            }
            at = last + whole16(boundary);
            if (next >= outEnd) {
                filled = true;
                break;
            }
        }
        Out = next;
        Now = last;
        SampleStart = last;
        SampleAt = at;
        SampleTicks = boundary;
        return filled && bufferFull();
    }

    // After each output sample: when the buffer is full, hands the state back to the chip and
    // notes whether the run is unfinished.
    [[gnu::always_inline]] bool bufferFull() {
        if (Out < OutEnd) {
            return false;
        }
        writeBack();
        stopAtFullBuffer(Chip, FrameEnd);
        return true;
    }

    // Turns the trains back into counters as ChipTick leaves them, and catches up on the
    // events of the silent trains.
    [[gnu::always_inline]] void writeBack() {
        for (int c = 0; c < ChipChannels; ++c) {
            if (!Tone[c].live()) {
                ToneBits ^= (Tone[c].catchUp(Now) & 1u) << c;
            }
            const std::uint32_t whole =
                Now >= Tone[c].Origin
                    ? static_cast<std::uint32_t>(Tone[c].Every - (Tone[c].Next - Now))
                    : static_cast<std::uint16_t>(whole16(Chip.ToneCount[c]) + Now);
            Chip.ToneCount[c] = withWhole16(Chip.ToneCount[c], whole);
            Chip.ToneOut[c] = static_cast<std::uint8_t>(ToneBits >> c & 1);
        }
        if (!Noise.live()) {
            // One draw per noise period, as ChipTick does: the bits heard later stay the same.
            if (const std::uint32_t draws = Noise.catchUp(Now); draws != 0) {
                NoiseOut = NoiseBits.skipBits(draws);
            }
        }
        const std::uint32_t noiseWhole =
            Now >= Noise.Origin ? static_cast<std::uint32_t>(Noise.Every - (Noise.Next - Now))
                                : static_cast<std::uint16_t>(whole16(Chip.NoiseCount) + Now);
        Chip.NoiseCount = withWhole16(Chip.NoiseCount, noiseWhole);
        Chip.NoiseOut = static_cast<std::uint16_t>(NoiseOut);
        Chip.Noise = NoiseBits;
        if (!Envelope.live()) {
            const std::uint32_t steps = Envelope.catchUp(Now);
            if (EnvelopeDeferred) {
                catchUpEnvelope(steps);
            }
        }
        std::uint64_t envWhole = 0;
        if (Now >= Envelope.First) {
            envWhole = Envelope.Every + 1 - (Envelope.Next - Now);
            if (envWhole == Envelope.Every) {
                envWhole = 0;
            }
        } else {
            envWhole = EnvStart + Now;
            if (envWhole >= EnvPeriod) {
                envWhole = 0;
            }
        }
        Chip.EnvCount = withWhole32(Chip.EnvCount, envWhole);
        Chip.LeftSum = static_cast<std::int32_t>(LeftSum);
        Chip.RightSum = static_cast<std::int32_t>(RightSum);
        Chip.TickCount = ticksIntoSample();
        Chip.SampleTicks = SampleTicks;
        Chip.FramePos = static_cast<std::uint32_t>(FramePosAtStart + Now);
        Chip.OutCount =
            static_cast<std::uint16_t>(Out - static_cast<SampleValue<Bits>*>(Chip.OutPtr));
        Chip.LevelWriteCount = 0;
    }

    // The steps of an envelope that no channel followed; once it holds, the rest change nothing.
    [[gnu::always_inline]] void catchUpEnvelope(std::uint32_t steps) {
        for (; steps != 0 && Chip.stepEnvelope(); --steps) {
        }
    }

    ChipState& Chip;

    // Load sets all of these before any use: the writer runs for every few dozen ticks.
    // Generators.
    EventTrain Tone[ChipChannels];
    EventTrain Noise;
    EventTrain Envelope;
    bool EnvelopeDeferred; // moving but followed by no channel: steps at the end
    bool EnvelopeMoves;    // as Load found it: no channel follows it, or it does not hold
    std::uint32_t EnvPeriod;
    std::uint32_t EnvStart;
    // Below this a mix times up to 255 ticks cannot overflow the signed sum.
    static constexpr std::uint32_t ConstantMixLimit = 1u << 23;
    // Bit c for channel c: its square wave, and its tone or noise disabled (that gate stays open).
    std::uint32_t ToneBits;
    std::uint32_t ToneOpenBits;
    std::uint32_t NoiseOpenBits;
    std::uint32_t NoiseOut;
    NoiseSource NoiseBits; // the chip's, in a register while the call runs
    bool FollowsEnvelope[ChipChannels];
    std::uint32_t LeftLevel[ChipChannels];
    std::uint32_t RightLevel[ChipChannels];
    // The way: gates when the heard trains make at least DenseEvents in a block. Even one
    // event a block makes the gates the cheaper way, for the spans branch on every event.
    static constexpr std::uint32_t DenseEvents = 1;
    std::uint32_t TonePerBlock[ChipChannels]; // the events each train makes in a block
    std::uint32_t NoisePerBlock;
    bool Dense;

    // Spans.
    std::array<std::uint32_t, 8> LeftMixes; // by open gates; the right ones stay 0 in mono
    std::array<std::uint32_t, 8> RightMixes;
    std::array<std::uint32_t, 2> LeftMixByNoise; // by the noise bit
    std::array<std::uint32_t, 2> RightMixByNoise;
    std::uint32_t LeftMix;
    std::uint32_t RightMix;
    std::uint64_t EventAt;
    std::uint64_t OtherEventAt; // the first event of a tone or the envelope

    // Gates: the block being mixed, at most BlockTicks ticks, so that the gates of its first
    // n ticks are (1 << n) - 1 under a mask for every n it holds.
    static constexpr std::uint64_t BlockTicks = 63;
    std::uint64_t BlockStart;          // the tick before its first
    std::uint64_t Gates[ChipChannels]; // bit i: the channel's gate on tick BlockStart + 1 + i

    // Output accounting.
    std::uint32_t FrameEnd;
    std::uint32_t FramePosAtStart;
    std::uint64_t FrameAt;
    std::uint64_t StopAt; // the end of the run or the next level write, whichever comes first
    std::uint32_t WriteCount;
    std::uint32_t WriteIndex;
    std::uint64_t Now = 0; // ticks produced by this call
    std::uint64_t SampleAt;
    std::uint32_t LeftSum;
    std::uint32_t RightSum;
    std::uint64_t SampleStart; // the tick after which the pending sample began
    std::uint32_t SampleTicks;
    std::uint32_t TickStep; // the chip's, kept here: 8-bit stores may alias the chip
    std::uint64_t FillAt;   // where the sample that fills the buffer ends, once known
    bool SteadySampleStep;  // a sample boundary plus the step has 1 to 255 whole ticks
    bool Steady;            // as steadyNow finds it
    static constexpr std::ptrdiff_t ValuesPerSample = Stereo ? 2 : 1;
    SampleValue<Bits>* Out; // the next value goes here
    SampleValue<Bits>* OutEnd;
};

// The gates take a popcount per channel and sample. The x86-64 baseline has no instruction
// for it, so there each writer comes twice, for processors with one and for the rest, and the
// loader picks. The whole writer is forced inline into both. Compilers take the versions on
// plain functions only, hence one for each format. ThreadSanitizer's runtime is not up yet when
// the loader picks, so its builds have one version.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__SANITIZE_THREAD__)
#define KVADRON_POPCOUNT_VERSIONS [[gnu::target_clones("popcnt", "default")]]
#else
#define KVADRON_POPCOUNT_VERSIONS
#endif

template <bool Stereo, unsigned Bits>
[[gnu::always_inline]] inline void writeSpans(ChipState& chip) {
    if (alreadyFull(chip)) {
        return;
    }
    SpanWriter<Stereo, Bits>(chip).run();
}

KVADRON_POPCOUNT_VERSIONS void spansStereo16(ChipState& chip) {
    writeSpans<true, 16>(chip);
}
KVADRON_POPCOUNT_VERSIONS void spansStereo8(ChipState& chip) {
    writeSpans<true, 8>(chip);
}
KVADRON_POPCOUNT_VERSIONS void spansMono16(ChipState& chip) {
    writeSpans<false, 16>(chip);
}
KVADRON_POPCOUNT_VERSIONS void spansMono8(ChipState& chip) {
    writeSpans<false, 8>(chip);
}

} // namespace

template <> void writeBySpans<true, 16>(ChipState& chip) {
    spansStereo16(chip);
}
template <> void writeBySpans<true, 8>(ChipState& chip) {
    spansStereo8(chip);
}
template <> void writeBySpans<false, 16>(ChipState& chip) {
    spansMono16(chip);
}
template <> void writeBySpans<false, 8>(ChipState& chip) {
    spansMono8(chip);
}

} // namespace kvadron
