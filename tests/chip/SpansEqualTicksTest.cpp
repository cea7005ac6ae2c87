// The span writers must give, bit for bit, what ChipTick and a mixer on every tick give:
// same samples, same chip state after every run, over long random register streams.
#include <algorithm>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "ChipTestSupport.h"
#include "TwinChips.h"
#include "chip/CYmGlobals.h"

namespace kvadron {
namespace {

struct Format {
    bool Stereo;
    std::uint8_t Bits;
};

class SpansEqualTicks : public testing::TestWithParam<Format>, protected test::TwinChips {
protected:
    SpansEqualTicks() : TwinChips(20261215) {}

    void writeRandomRegisters() {
        TwinChips::writeRandomRegisters({.StoredLevels = true});
        if (chance(2)) { // another song clock
            const std::uint32_t tickStep = tickStepFor(44100, pick(MinChipClock, MaxChipClock));
            both([&](ChipState& chip) { chip.TickStep = tickStep; });
        }
    }

    void newBufferWhenFull() {
        if (Spans.OutCount < Spans.OutCapacity && !chance(5)) {
            return;
        }
        const std::uint32_t valuesPerSample = GetParam().Stereo ? 2 : 1;
        newBuffers(valuesPerSample * pick(1, 1200));
    }

    // Both chips with the given tables and an empty output.
    void prepare(const LevelTable& left, const LevelTable& right) {
        const Format format = GetParam();
        for (auto [chip, buffer, path] :
             {std::tuple{&Spans, &SpansBuffer, WriterPath::Spans},
              std::tuple{&Ticks, &TicksBuffer, WriterPath::TickByTick}}) {
            chip->LeftLevels = left;
            chip->RightLevels = right;
            chip->TickStep = test::TickStepAt2MHz;
            chip->ResetOutput(buffer->data());
            chip->OutCapacity = format.Stereo ? 64 : 32;
            chip->WriteSample = selectWriter(1, format.Stereo, format.Bits, path);
        }
    }

    // Both chips with the tables that the engine builds for these pans and the test's format.
    void prepareBuiltTables(const decltype(LevelSettings::Pans)& pans) {
        LevelSettings settings;
        settings.Pans = pans;
        settings.Channels = GetParam().Stereo ? 2 : 1;
        settings.BitsPerSample = GetParam().Bits;
        LevelTable left;
        LevelTable right;
        buildLevelTables(settings, left, right);
        prepare(left, right);
    }

    void runRounds(int rounds) {
        for (int round = 0; round < rounds; ++round) {
            writeRandomRegisters();
            newBufferWhenFull();
            const std::uint16_t from = Spans.OutCount;
            runBoth(randomRun(20000));
            ASSERT_NO_FATAL_FAILURE(expectSameAfterRound(round, from));
        }
    }

    // The same state, and the same values written from value `from` on.
    void expectSameAfterRound(int round, std::uint16_t from) {
        const std::size_t bytesPerValue = GetParam().Bits / 8;
        test::expectSameState(Spans, Ticks);
        ASSERT_EQ(Spans.OutCount, Ticks.OutCount) << "round " << round;
        for (std::size_t i = from * bytesPerValue; i < Spans.OutCount * bytesPerValue; ++i) {
            ASSERT_EQ(SpansBuffer[i], TicksBuffer[i]) << "round " << round << ", byte " << i;
        }
        if (HasFailure()) {
            FAIL() << "state differs after round " << round;
        }
    }

    std::vector<std::uint8_t> SpansBuffer = std::vector<std::uint8_t>(2 * 2 * 1200);
    std::vector<std::uint8_t> TicksBuffer = std::vector<std::uint8_t>(2 * 2 * 1200);
    ChipState& Spans = First;
    ChipState& Ticks = Second;
};

TEST_P(SpansEqualTicks, OverLongRandomRegisterStreams) {
    prepareBuiltTables({255, 13, 170, 170, 13, 255});
    runRounds(2500);
}

// Level writes made on the way through one run, as the engine queues the effect timers' levels,
// sound as runs cut at the writes with each level stored between them. The writes make
// channels heard and unheard, and so switch the writer between its ways within the run.
TEST_P(SpansEqualTicks, LevelWritesOnTheWay) {
    prepareBuiltTables({255, 13, 170, 170, 13, 255});
    const std::uint32_t valuesPerSample = GetParam().Stereo ? 2 : 1;
    for (int round = 0; round < 1500; ++round) {
        writeRandomRegisters();
        // The engine queues writes only for runs that cannot fill the buffer.
        newBuffers(valuesPerSample * 1200);
        const std::uint32_t ticks = chance(50) ? pick(1, 200) : pick(1, 2400);
        std::vector<LevelWrite> writes(pick(0, 12));
        for (LevelWrite& write : writes) {
            write = {.AfterTick = pick(0, ticks),
                     .Channel = static_cast<std::uint8_t>(pick(0, 2)),
                     .Value = static_cast<std::uint8_t>(chance(30) ? 0 : pick(0, 31))};
        }
        std::stable_sort(
            writes.begin(), writes.end(),
            [](const LevelWrite& a, const LevelWrite& b) { return a.AfterTick < b.AfterTick; });
        std::copy(writes.begin(), writes.end(), Spans.LevelWrites.begin());
        Spans.LevelWriteCount = static_cast<std::uint8_t>(writes.size());
        runFrameUnits(Spans, ticks);
        std::uint32_t done = 0;
        for (const LevelWrite& write : writes) {
            if (write.AfterTick > done) {
                runFrameUnits(Ticks, write.AfterTick - done);
                done = write.AfterTick;
            }
            Ticks.ChipRegs[8 + write.Channel] = write.Value;
        }
        if (ticks > done) {
            runFrameUnits(Ticks, ticks - done);
        }
        ASSERT_NO_FATAL_FAILURE(expectSameAfterRound(round, 0));
    }
}

// A sample longer than the byte that counts its ticks never completes within a run; the span
// writer once took it as due just before the run's first tick.
TEST_P(SpansEqualTicks, SampleLongerThanItsTickCount) {
    prepareBuiltTables({255, 13, 170, 170, 13, 255});
    both([](ChipState& chip) {
        chip.SetMixer(0x3E); // tone A alone, at a fixed level, toggling every 3 ticks
        chip.ChipRegs[0] = 3;
        chip.setVolume(0, 15);
    });
    for (const auto& [ticksPerSample, frameUnits] : {std::pair{4u, 10u}, std::pair{300u, 50u}}) {
        both([&](ChipState& chip) {
            chip.TickStep = ticksPerSample << 16;
            runFrameUnits(chip, frameUnits);
        });
        test::expectSameState(Spans, Ticks);
        ASSERT_EQ(Spans.OutCount, Ticks.OutCount) << ticksPerSample << " ticks a sample";
    }
}

// Tables that no real setting builds: channels silent on one side or at most steps, mixes too
// large for a sum of 255 ticks to stay small, negative levels. Only the sample values may
// depend on the levels, never which events are worth stopping at.
TEST_P(SpansEqualTicks, WithUnusualLevelTables) {
    LevelTable left{};
    LevelTable right{};
    for (int c = 0; c < 3; ++c) {
        const int kind = static_cast<int>(pick(0, 3));
        for (int step = 0; step < 32; ++step) {
            const auto level = [&] {
                switch (kind) {
                case 0:
                    return chance(70) ? 0 : static_cast<std::int32_t>(pick(1, 20000));
                case 1:
                    return static_cast<std::int32_t>(pick(0, 1u << 22));
                case 2:
                    return static_cast<std::int32_t>(pick(0, 2000)) - 1000;
                default:
                    return static_cast<std::int32_t>(pick(0, 32767));
                }
            };
            left[c][step] = level();
            right[c][step] = chance(50) ? 0 : level();
        }
    }
    prepare(left, right);
    runRounds(1200);
}

INSTANTIATE_TEST_SUITE_P(AllFormats, SpansEqualTicks,
                         testing::Values(Format{true, 16}, Format{true, 8}, Format{false, 16},
                                         Format{false, 8}),
                         [](const testing::TestParamInfo<Format>& param) {
                             return std::string(param.param.Stereo ? "Stereo" : "Mono") +
                                    std::to_string(param.param.Bits);
                         });

} // namespace
} // namespace kvadron
