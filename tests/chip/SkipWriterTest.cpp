// The skipping writers leave the chip as the span writers do, run for run, without a sample:
// same generators, registers, output accounting and value count over long random register
// streams, level writes on the way and buffers that fill at any tick. Only the sums of a sample
// still pending may differ. And the envelope skips its steps as it would take them.
#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "ChipTestSupport.h"
#include "TwinChips.h"
#include "chip/CYmGlobals.h"
#include "chip/EnvelopeSkip.h"
#include "chip/SkipWriter.h"

namespace kvadron {
namespace {

struct EnvelopeState {
    std::int16_t Pos;
    std::uint8_t Phase;
    bool operator==(const EnvelopeState&) const = default;
};

EnvelopeState envelopeOf(const ChipState& chip) {
    return {chip.EnvPos, chip.EnvPhase};
}

ChipState envelopeAt(int shape, std::uint8_t phase, int pos) {
    ChipState chip;
    chip.SetEnvShape(static_cast<std::uint8_t>(shape));
    chip.EnvPhase = phase;
    chip.EnvPos = static_cast<std::int16_t>(pos);
    return chip;
}

// Each repeating shape comes back to every state of its cycle after envelopeCycle steps: for
// the saws every position 0..31, for the triangles every position 0..31 in either direction,
// 64 states of which none comes back sooner. The one-shot shapes have no cycle.
TEST(SkipEnvelope, EachRepeatingShapeComesRoundAfterItsCycle) {
    for (int shape = 0; shape < 16; ++shape) {
        const std::uint32_t cycle =
            envelopeCycle(stepperForShape(static_cast<std::uint8_t>(shape)));
        const bool triangle = shape == 10 || shape == 14;
        const bool repeats = triangle || shape == 8 || shape == 12;
        EXPECT_EQ(cycle, triangle ? 64u : (repeats ? 32u : 0u)) << "shape " << shape;
        if (!repeats) {
            continue;
        }
        for (const std::uint8_t phase : {0, 1}) {
            for (int pos = 0; pos <= 31; ++pos) {
                ChipState chip = envelopeAt(shape, phase, pos);
                const EnvelopeState start = envelopeOf(chip);
                for (std::uint32_t step = 1; step <= cycle; ++step) {
                    chip.stepEnvelope();
                    if (step < cycle && triangle) {
                        EXPECT_NE(envelopeOf(chip), start)
                            << "shape " << shape << ", step " << step;
                    }
                }
                EXPECT_EQ(envelopeOf(chip), start)
                    << "shape " << shape << ", phase " << int{phase} << ", position " << pos;
            }
        }
    }
}

// skipEnvelopeSteps gives what the steps one by one give, from every state a chip can be in
// and from some that it never is in (a phase of 2, positions far out of range).
TEST(SkipEnvelope, SkippedStepsEndWhereTheStepsEnd) {
    const std::vector<std::uint64_t> counts = {0,  1,  2,  31,  32,  33,  63,   64,
                                               65, 95, 96, 127, 128, 129, 1000, 2049};
    std::vector<std::pair<std::uint8_t, int>> states;
    for (const std::uint8_t phase : {0, 1, 2}) {
        for (int pos = -1; pos <= 32; ++pos) {
            states.emplace_back(phase, pos);
        }
        for (const int pos : {-40, 40, 300}) {
            states.emplace_back(phase, pos);
        }
    }
    for (int shape = 0; shape < 16; ++shape) {
        for (const auto& [phase, pos] : states) {
            for (const std::uint64_t count : counts) {
                ChipState stepped = envelopeAt(shape, phase, pos);
                ChipState skipped = stepped;
                for (std::uint64_t step = 0; step < count; ++step) {
                    stepped.stepEnvelope();
                }
                skipEnvelopeSteps(skipped, count);
                ASSERT_EQ(envelopeOf(skipped), envelopeOf(stepped))
                    << "shape " << shape << ", phase " << int{phase} << ", position " << pos << ", "
                    << count << " steps";
            }
        }
    }
}

struct Format {
    bool Stereo;
    std::uint8_t Bits;
    WriterPath Path; // how the writer it stands in for goes through the ticks: the tick writer
                     // reads no level writes
};

class SkipEqualsSpans : public testing::TestWithParam<Format>, protected test::TwinChips {
protected:
    SkipEqualsSpans() : TwinChips(20260105) {}

    void SetUp() override {
        const Format format = GetParam();
        LevelSettings settings;
        settings.Pans = {255, 13, 170, 170, 13, 255};
        settings.Channels = format.Stereo ? 2 : 1;
        settings.BitsPerSample = format.Bits;
        const SampleWriter writer = selectWriter(1, format.Stereo, format.Bits, format.Path);
        for (auto [chip, buffer, own] : {std::tuple{&Spans, &SpansBuffer, writer},
                                         std::tuple{&Skip, &SkipBuffer, skippingWriter(writer)}}) {
            buildLevelTables(settings, chip->LeftLevels, chip->RightLevels);
            chip->TickStep = test::TickStepAt2MHz;
            chip->ResetOutput(buffer->data());
            chip->OutCapacity = valuesPerSample();
            chip->WriteSample = own;
        }
        ASSERT_NE(Skip.WriteSample, Spans.WriteSample);
    }

    std::uint32_t valuesPerSample() const { return GetParam().Stereo ? 2 : 1; }

    void writeRandomRegisters() {
        TwinChips::writeRandomRegisters({});
        if (RandomTickSteps && chance(2)) {
            restartOutputAt(randomTickStep());
        }
    }

    // Another output rate, starting a new sample as the engine's rate change does. Some rates
    // leave the closed forms: a sample under one tick, or over 255.
    std::uint32_t randomTickStep() {
        switch (pick(0, 4)) {
        case 0:
            return tickStepFor(pick(8000, 192000), pick(MinChipClock, MaxChipClock));
        case 1:
            return 0xFF0000; // 255 ticks, the longest steady sample
        case 2:
            return pick(0x8000, 0xFFFF); // under one tick
        case 3:
            return pick(0xFF0001, 0x1400000); // over 255 ticks: no sample ever completes
        default:
            return test::TickStepAt2MHz;
        }
    }
    void restartOutputAt(std::uint32_t tickStep) {
        both([&](ChipState& chip) {
            chip.TickStep = tickStep;
            chip.SampleTicks = tickStep;
            chip.TickCount = 0;
            chip.LeftSum = 0;
            chip.RightSum = 0;
        });
    }

    void queueRandomLevelWrites(std::uint32_t ticks) {
        std::vector<LevelWrite> writes(pick(0, 12));
        for (LevelWrite& write : writes) {
            write = {.AfterTick = pick(0, ticks + 2),
                     .Channel = static_cast<std::uint8_t>(pick(0, 2)),
                     .Value = static_cast<std::uint8_t>(chance(30) ? 0 : pick(0, 31))};
        }
        std::stable_sort(
            writes.begin(), writes.end(),
            [](const LevelWrite& a, const LevelWrite& b) { return a.AfterTick < b.AfterTick; });
        both([&](ChipState& chip) {
            std::copy(writes.begin(), writes.end(), chip.LevelWrites.begin());
            chip.LevelWriteCount = static_cast<std::uint8_t>(writes.size());
        });
    }

    // Frames and slices of every length, some with level writes on the way as the engine
    // queues them, though here the buffer may fill before their ticks.
    void run() {
        const RunLength length = randomRun(60000);
        if (chance(25) && Spans.MidFrame == 0) {
            queueRandomLevelWrites(length.Units);
        }
        both([&](ChipState& chip) {
            // Where no sample ever completes the sums would grow past what an int holds, which
            // no real rate comes near; they are never read there, so they start again.
            if (whole16(chip.SampleTicks) > 0xFF) {
                chip.LeftSum = 0;
                chip.RightSum = 0;
            }
        });
        runBoth(length);
    }

    void newBufferWhenFull() {
        if (Spans.OutCount < Spans.OutCapacity && !chance(5)) {
            return;
        }
        // Now and then a capacity that is not a whole number of samples.
        const std::uint32_t capacity =
            valuesPerSample() * pick(1, 1200) - (chance(5) ? valuesPerSample() - 1 : 0);
        newBuffers(capacity);
    }

    // The same state, the sums of a sample still pending aside: nothing is pending when the
    // buffer has just filled.
    void expectSameAfterRound(int round) {
        ChipState skip = Skip;
        if (Spans.OutCount < Spans.OutCapacity) {
            skip.LeftSum = Spans.LeftSum;
            skip.RightSum = Spans.RightSum;
        }
        test::expectSameState(Spans, skip);
        EXPECT_EQ(Spans.LevelWriteCount, Skip.LevelWriteCount);
        if (HasFailure()) {
            FAIL() << "state differs after round " << round;
        }
    }

    void runRounds(int rounds) {
        for (int round = 0; round < rounds; ++round) {
            writeRandomRegisters();
            newBufferWhenFull();
            run();
            ASSERT_NO_FATAL_FAILURE(expectSameAfterRound(round));
        }
    }

    bool RandomTickSteps = true;
    std::vector<std::uint8_t> SpansBuffer = std::vector<std::uint8_t>(2 * 2 * 1200);
    static constexpr std::uint8_t Untouched = 0xA5;
    std::vector<std::uint8_t> SkipBuffer = std::vector<std::uint8_t>(2 * 2 * 1200, Untouched);
    ChipState& Spans = First;
    ChipState& Skip = Second;
};

TEST_P(SkipEqualsSpans, OverLongRandomRegisterStreams) {
    runRounds(6000);
}

// A run that the buffer cuts off has made the level writes due before the tick of the sample
// that filled it, and not those due on that tick: a write on every tick, and buffers of one to
// ten samples, which end before the run does.
TEST_P(SkipEqualsSpans, LevelWritesUpToTheTickThatFillsTheBuffer) {
    constexpr std::uint32_t Ticks = 60;
    for (std::uint32_t samples = 1; samples <= 10; ++samples) {
        both([&](ChipState& chip) {
            chip.SetMixer(0x3F);
            for (std::uint32_t tick = 0; tick < Ticks; ++tick) {
                chip.LevelWrites[tick] = {.AfterTick = tick,
                                          .Channel = static_cast<std::uint8_t>(tick % 3),
                                          .Value = static_cast<std::uint8_t>(tick % 16)};
            }
            chip.LevelWriteCount = Ticks;
            chip.OutCount = 0;
            chip.OutCapacity = samples * valuesPerSample();
            runFrameUnits(chip, Ticks);
        });
        ASSERT_EQ(Spans.MidFrame, 1) << samples << " samples";
        ASSERT_NO_FATAL_FAILURE(expectSameAfterRound(static_cast<int>(samples)));
        both([](ChipState& chip) { // the next run starts afresh
            chip.MidFrame = 0;
            chip.FramePos = 0;
        });
    }
}

// The engine's own rates keep their samples steady: whole frames, slices and level writes at
// every rate between the slowest and the fastest skip in closed form, with no run through the
// real writer, which would have written into the buffer.
TEST_P(SkipEqualsSpans, AtTheEnginesRatesWithoutARealRun) {
    RandomTickSteps = false;
    for (const std::uint32_t rate : {8000u, 11025u, 22050u, 44100u, 48000u, 96000u, 192000u}) {
        SCOPED_TRACE(rate);
        restartOutputAt(tickStepFor(rate, 2'000'000));
        runRounds(400);
    }
    EXPECT_EQ(std::count(SkipBuffer.begin(), SkipBuffer.end(), Untouched), SkipBuffer.size());
}

// A run through which the envelope restarted leaves the chip as the span writer's run up to the
// restart, the restart and its run of the rest do: at the engine's rates, with the restart
// anywhere from the run's first tick to its last and the fractions of the slices around it, in
// runs that the buffer holds whole.
TEST_P(SkipEqualsSpans, ARunWithAnEnvelopeRestartOnTheWay) {
    RandomTickSteps = false;
    for (const std::uint32_t rate : {8000u, 44100u, 192000u}) {
        SCOPED_TRACE(rate);
        restartOutputAt(tickStepFor(rate, 2'000'000));
        for (int round = 0; round < 500; ++round) {
            writeRandomRegisters();
            newBuffers(1200 * valuesPerSample());
            const auto length = [&] {
                const std::uint32_t ticks = chance(20) ? 0 : pick(0, chance(50) ? 40 : 600);
                return (std::uint64_t{ticks} << 32) | pick(0, 0xFFFFFFFFu);
            };
            const std::uint64_t before = length();
            const std::uint64_t after = length();
            const auto shape = static_cast<std::uint8_t>(pick(0, 15));
            ASSERT_TRUE(skipsInClosedForm(Skip)) << "round " << round;
            runSliceUnits(Spans, before);
            Spans.SetEnvShape(shape);
            runSliceUnits(Spans, after);
            Skip.FrameLen += before;
            const std::uint32_t ticksBefore = whole32(Skip.FrameLen);
            Skip.SetEnvShape(shape);
            Skip.FrameLen += after;
            if (whole32(Skip.FrameLen) != 0) {
                skipRunAfterRestart(Skip, ticksBefore);
            }
            ASSERT_NO_FATAL_FAILURE(expectSameAfterRound(round));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    AllFormats, SkipEqualsSpans,
    testing::Values(Format{true, 16, WriterPath::Spans}, Format{true, 8, WriterPath::Spans},
                    Format{false, 16, WriterPath::Spans}, Format{false, 8, WriterPath::Spans},
                    Format{true, 16, WriterPath::TickByTick}),
    [](const testing::TestParamInfo<Format>& param) {
        return std::string(param.param.Stereo ? "Stereo" : "Mono") +
               std::to_string(param.param.Bits) +
               (param.param.Path == WriterPath::TickByTick ? "ForTickByTick" : "");
    });

} // namespace
} // namespace kvadron
