// The skipping writers: one run of the chip in a few steps, whatever its length.
#include "chip/SkipWriter.h"

#include "chip/EnvelopeSkip.h"
#include "chip/GeneratorEvents.h"
#include "chip/SampleWriters.h"
#include "chip/SampleWriting.h"

namespace kvadron {

namespace {

// The events of a train within `ticks` ticks, when its first event (on tick `first`) is among
// them and one follows every `every` ticks; and the ticks after the last of them.
struct Passed {
    std::uint32_t Events;
    std::uint32_t Since;
};
Passed passedWithin(std::uint32_t first, std::uint32_t every, std::uint32_t ticks) {
    const std::uint32_t since = ticks - first;
    if (since < every) {
        return {1, since};
    }
    return {since / every + 1, since % every};
}

// Each generator after `ticks` (at least one) ticks of ChipTick, its counter wrapping as there.
void skipTones(ChipState& chip, std::uint32_t ticks) {
    for (int c = 0; c < ChipChannels; ++c) {
        const std::uint32_t whole = whole16(chip.ToneCount[c]);
        const std::uint32_t first = ticksToToggle(whole, chip.tonePeriod(c));
        if (ticks < first) {
            chip.ToneCount[c] =
                withWhole16(chip.ToneCount[c], static_cast<std::uint16_t>(whole + ticks));
            continue;
        }
        const Passed toggles = passedWithin(first, chip.toneTicks(c), ticks);
        chip.ToneOut[c] ^= static_cast<std::uint8_t>(toggles.Events & 1u);
        chip.ToneCount[c] = withWhole16(chip.ToneCount[c], toggles.Since);
    }
}

void skipNoise(ChipState& chip, std::uint32_t ticks) {
    const std::uint32_t whole = whole16(chip.NoiseCount);
    const std::uint32_t first = ticksToNoiseBit(whole, chip.noiseDrawCount());
    if (ticks < first) {
        chip.NoiseCount = withWhole16(chip.NoiseCount, static_cast<std::uint16_t>(whole + ticks));
        return;
    }
    const Passed draws = passedWithin(first, chip.noiseTicks(), ticks);
    chip.NoiseOut = chip.Noise.skipBits(draws.Events);
    chip.NoiseCount = withWhole16(chip.NoiseCount, draws.Since);
}

void skipEnvelope(ChipState& chip, std::uint32_t ticks) {
    const std::uint32_t whole = whole32(chip.EnvCount);
    const std::uint32_t period = chip.envPeriod();
    const std::uint32_t first = ticksToEnvStep(whole, period);
    if (ticks < first) {
        const std::uint64_t count = std::uint64_t{whole} + ticks;
        chip.EnvCount = withWhole32(chip.EnvCount, count >= period ? 0 : count);
        return;
    }
    const std::uint32_t every = chip.envTicks();
    const Passed steps = passedWithin(first, every, ticks);
    skipEnvelopeSteps(chip, steps.Events);
    // The count is 1 on the tick after a step and restarts once it reaches the period.
    const std::uint32_t count = steps.Since + 1 == every ? 0 : steps.Since + 1;
    chip.EnvCount = withWhole32(chip.EnvCount, count);
}

// The queued level writes that the span writer has made by the time it has run `through`
// ticks: it stops at each write's tick, in order, and makes the writes due there.
void applyLevelWrites(ChipState& chip, std::uint64_t through) {
    for (std::size_t i = 0; i < chip.LevelWriteCount && chip.LevelWrites[i].AfterTick <= through;
         ++i) {
        const LevelWrite& write = chip.LevelWrites[i];
        chip.ChipRegs[levelRegister(write.Channel)] = write.Value;
    }
}

// The sample boundary when it is steady: each sample takes all the whole ticks of its boundary
// (1 to 255), and the boundary then keeps its fraction and adds the step. With F the pending
// boundary's fraction and S the step, the m-th sample from now (m >= 1) then ends on tick
//   Due + floor((F + (m - 1) S) / 2^16),
// Due being the ticks the pending sample still needs, and leaves the boundary at
//   ((F + (m - 1) S) mod 2^16) + S.
class SteadySamples {
public:
    // A step of 1 to 255 ticks whose sum with any fraction stays below 256 ticks, and a pending
    // sample that completes when its tick count reaches the boundary's whole part.
    static bool hold(const ChipState& chip) {
        const std::uint32_t whole = whole16(chip.SampleTicks);
        return chip.TickStep >= 0x10000u && chip.TickStep <= 0xFF0000u && whole - 1u < 0xFFu &&
               chip.TickCount < whole;
    }

    explicit SteadySamples(const ChipState& chip)
        : Due(whole16(chip.SampleTicks) - chip.TickCount), Fraction(chip.SampleTicks & 0xFFFFu),
          Step(chip.TickStep) {}

    // The samples that end within `ticks` ticks: the largest m whose end is at most `ticks`.
    std::uint64_t endingWithin(std::uint32_t ticks) const {
        if (ticks < Due) {
            return 0;
        }
        const std::uint64_t wholeTicks = std::uint64_t{ticks - Due} + 1;
        return (wholeTicks * 0x10000u - Fraction - 1) / Step + 1;
    }

    // The tick on which the m-th sample (m >= 1) ends.
    std::uint64_t endOf(std::uint64_t m) const { return Due + (reach(m) >> 16); }

    // The accounting after `ticks` ticks in which `samples` samples ended.
    void moveOn(ChipState& chip, std::uint64_t samples, std::uint32_t ticks) const {
        if (samples == 0) {
            chip.TickCount = static_cast<std::uint8_t>(chip.TickCount + ticks);
            return;
        }
        chip.TickCount = static_cast<std::uint8_t>(ticks - endOf(samples));
        chip.SampleTicks = static_cast<std::uint32_t>((reach(samples) & 0xFFFFu) + Step);
        chip.LeftSum = 0;
        chip.RightSum = 0;
    }

private:
    std::uint64_t reach(std::uint64_t m) const { return Fraction + (m - 1) * Step; }

    std::uint32_t Due;
    std::uint32_t Fraction;
    std::uint32_t Step;
};

// One run in closed form, with steady samples and one of the shapes' steppers, as the writer it
// stands in for makes it: at least one tick, and a stop on the sample that fills the buffer. The
// span writer makes the level writes on the way and clears them; the tick writer is told none
// and leaves them. The envelope sits out the first `envelopeIdle` ticks: it restarted after
// them, which leaves nothing of what it did before.
template <bool Stereo, WriterPath Path>
void skipSteadyRun(ChipState& chip, std::uint32_t envelopeIdle) {
    constexpr std::uint32_t ValuesPerSample = Stereo ? 2 : 1;
    const std::uint32_t frameEnd = whole32(chip.FrameLen);
    const std::uint32_t runTicks = chip.FramePos < frameEnd ? frameEnd - chip.FramePos : 1;
    const std::uint64_t room =
        (chip.OutCapacity - chip.OutCount + ValuesPerSample - 1) / ValuesPerSample;
    const SteadySamples samples(chip);
    std::uint64_t made = samples.endingWithin(runTicks);
    std::uint32_t ticks = runTicks;
    const bool fills = made >= room;
    if (fills) {
        made = room;
        ticks = static_cast<std::uint32_t>(samples.endOf(room));
    }

    skipTones(chip, ticks);
    skipNoise(chip, ticks);
    if (ticks > envelopeIdle) {
        skipEnvelope(chip, ticks - envelopeIdle);
    }
    if constexpr (Path == WriterPath::Spans) {
        // The span writer returns on the sample that fills the buffer before it makes the
        // writes due on that tick.
        applyLevelWrites(chip, fills ? ticks - 1u : ticks);
        chip.LevelWriteCount = 0;
    }
    samples.moveOn(chip, made, ticks);
    chip.OutCount = static_cast<std::uint16_t>(chip.OutCount + made * ValuesPerSample);
    chip.FramePos += ticks;
    if (fills) {
        stopAtFullBuffer(chip, frameEnd);
    } else {
        finishRun(chip);
    }
}

// The skipping writer: the run in closed form where it can be, else through the real writer
// of the format.
template <bool Stereo, unsigned Bits, WriterPath Path> void skipRun(ChipState& chip) {
    if (alreadyFull(chip)) {
        return;
    }
    if (!SteadySamples::hold(chip) || !knownEnvelopeStepper(chip.EnvStepper)) [[unlikely]] {
        if constexpr (Path == WriterPath::Spans) {
            writeBySpans<Stereo, Bits>(chip);
        } else {
            writeTickByTick<true, Stereo, Bits>(chip);
        }
        return;
    }
    skipSteadyRun<Stereo, Path>(chip, 0);
}

using RestartedRun = void (*)(ChipState& chip, std::uint32_t envelopeIdle);

// Each oversampling writer with the skipping writer that stands in for it, and the closed form
// of that one's runs.
struct WriterPair {
    SampleWriter Writer;
    SampleWriter Skipping;
    RestartedRun Restarted;
};
constexpr WriterPair WriterPairs[] = {
    {WriteOvsStereo16, skipRun<true, 16, WriterPath::Spans>,
     skipSteadyRun<true, WriterPath::Spans>},
    {WriteOvsStereo8, skipRun<true, 8, WriterPath::Spans>, skipSteadyRun<true, WriterPath::Spans>},
    {WriteOvsMono16, skipRun<false, 16, WriterPath::Spans>,
     skipSteadyRun<false, WriterPath::Spans>},
    {WriteOvsMono8, skipRun<false, 8, WriterPath::Spans>, skipSteadyRun<false, WriterPath::Spans>},
    {writeTickByTick<true, true, 16>, skipRun<true, 16, WriterPath::TickByTick>,
     skipSteadyRun<true, WriterPath::TickByTick>},
    {writeTickByTick<true, true, 8>, skipRun<true, 8, WriterPath::TickByTick>,
     skipSteadyRun<true, WriterPath::TickByTick>},
    {writeTickByTick<true, false, 16>, skipRun<false, 16, WriterPath::TickByTick>,
     skipSteadyRun<false, WriterPath::TickByTick>},
    {writeTickByTick<true, false, 8>, skipRun<false, 8, WriterPath::TickByTick>,
     skipSteadyRun<false, WriterPath::TickByTick>},
};

} // namespace

SampleWriter skippingWriter(SampleWriter writer) {
    for (const WriterPair& pair : WriterPairs) {
        if (pair.Writer == writer) {
            return pair.Skipping;
        }
    }
    return writer;
}

bool isSkippingWriter(SampleWriter writer) {
    for (const WriterPair& pair : WriterPairs) {
        if (pair.Skipping == writer) {
            return true;
        }
    }
    return false;
}

bool skipsInClosedForm(const ChipState& chip) {
    return isSkippingWriter(chip.WriteSample) && SteadySamples::hold(chip);
}

void skipRunAfterRestart(ChipState& chip, std::uint32_t ticksBeforeRestart) {
    if (alreadyFull(chip)) {
        return;
    }
    for (const WriterPair& pair : WriterPairs) {
        if (pair.Skipping == chip.WriteSample) {
            pair.Restarted(chip, ticksBeforeRestart);
            return;
        }
    }
}

} // namespace kvadron
