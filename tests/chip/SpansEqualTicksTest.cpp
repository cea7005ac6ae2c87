// The span writers must give, bit for bit, what ChipTick and a mixer on every tick give:
// same samples, same chip state after every run, over long random register streams.
#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "ChipTestSupport.h"
#include "chip/CYmGlobals.h"

namespace kvadron {
namespace {

struct Format {
    bool Stereo;
    std::uint8_t Bits;
};

class SpansEqualTicks : public testing::TestWithParam<Format> {
protected:
    using Random = std::mt19937_64;

    std::uint32_t pick(std::uint32_t low, std::uint32_t high) {
        return std::uniform_int_distribution<std::uint32_t>(low, high)(Generator);
    }
    bool chance(int percent) { return pick(0, 99) < static_cast<std::uint32_t>(percent); }

    // Periods from the degenerate to the largest, with the small ones that make many events.
    std::uint16_t randomPeriod() {
        switch (pick(0, 6)) {
        case 0:
            return 0;
        case 1:
            return static_cast<std::uint16_t>(pick(1, 3));
        case 2:
            return static_cast<std::uint16_t>(pick(0, 60));
        case 3:
            return static_cast<std::uint16_t>(pick(0, 4095));
        case 4:
            return 0xFFFF;
        default:
            return static_cast<std::uint16_t>(pick(0, 0xFFFF));
        }
    }

    // One random change, applied the same way to both chips.
    template <typename Apply> void both(Apply apply) {
        apply(Spans);
        apply(Ticks);
    }

    void writeRandomRegisters() {
        for (int c = 0; c < 3; ++c) {
            if (chance(40)) {
                const std::uint16_t period = randomPeriod();
                both([&](ChipState& chip) {
                    chip.ChipRegs[2 * c] = static_cast<std::uint8_t>(period);
                    chip.ChipRegs[2 * c + 1] = static_cast<std::uint8_t>(period >> 8);
                });
            }
            if (chance(40)) {
                const auto volume = static_cast<std::uint8_t>(pick(0, 31));
                both([&](ChipState& chip) { chip.setVolume(c, volume); });
            }
            if (chance(5)) { // a level stored straight into the register, as effects do
                const auto stored = static_cast<std::uint8_t>(pick(0, 255));
                both([&](ChipState& chip) { chip.ChipRegs[8 + c] = stored; });
            }
            if (chance(3)) { // counters at odd places, the 16-bit wrap included
                const auto whole =
                    static_cast<std::uint32_t>(chance(30) ? 0xFFFF : pick(0, 0xFFFF));
                both([&](ChipState& chip) {
                    chip.ToneCount[c] = (chip.ToneCount[c] & 0xFFFFu) | whole << 16;
                });
            }
        }
        if (chance(40)) {
            const auto r6 = static_cast<std::uint8_t>(chance(80) ? pick(0, 31) : pick(0, 255));
            both([&](ChipState& chip) { chip.ChipRegs[6] = r6; });
        }
        if (chance(40)) {
            const auto mixer = static_cast<std::uint8_t>(pick(0, 255));
            both([&](ChipState& chip) { chip.SetMixer(mixer); });
        }
        if (chance(30)) {
            const std::uint16_t period =
                chance(50) ? static_cast<std::uint16_t>(pick(0, 40)) : randomPeriod();
            both([&](ChipState& chip) {
                chip.ChipRegs[11] = static_cast<std::uint8_t>(period);
                chip.ChipRegs[12] = static_cast<std::uint8_t>(period >> 8);
            });
        }
        if (chance(30)) {
            const auto shape = static_cast<std::uint8_t>(pick(0, 15));
            both([&](ChipState& chip) { chip.SetEnvShape(shape); });
        }
        if (chance(3)) {
            const std::uint32_t noiseWhole = chance(30) ? 0xFFFF : pick(0, 0xFFFF);
            const std::uint64_t envWhole = chance(30) ? 0xFFFFFFFFu : pick(0, 0xFFFFFFFFu);
            both([&](ChipState& chip) {
                chip.NoiseCount = (chip.NoiseCount & 0xFFFFu) | noiseWhole << 16;
                chip.EnvCount = (chip.EnvCount & 0xFFFFFFFFu) | envWhole << 32;
            });
        }
        if (chance(2)) { // another song clock
            const std::uint32_t tickStep = tickStepFor(44100, pick(MinChipClock, MaxChipClock));
            both([&](ChipState& chip) { chip.TickStep = tickStep; });
        }
    }

    // Frames and slices of every length; the short ones are what effect timers make, a run
    // every 25 ticks or so, often a few ticks long.
    void Run() {
        const bool slice = chance(50);
        const std::uint32_t units =
            chance(10) ? pick(1, 20000) : (chance(40) ? pick(1, 40) : pick(1, 600));
        const std::uint64_t sliceLen = (std::uint64_t{pick(0, units)} << 32) | pick(0, 0xFFFFFFFFu);
        both([&](ChipState& chip) {
            if (slice) {
                runSliceUnits(chip, sliceLen);
            } else {
                runFrameUnits(chip, units);
            }
        });
    }

    void newBufferWhenFull() {
        if (Spans.OutCount < Spans.OutCapacity && !chance(5)) {
            return;
        }
        const std::uint32_t valuesPerSample = GetParam().Stereo ? 2 : 1;
        const std::uint32_t capacity = valuesPerSample * pick(1, 1200);
        both([&](ChipState& chip) {
            chip.OutCount = 0;
            chip.OutCapacity = capacity;
        });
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
            Run();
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

    Random Generator{20261215};
    std::vector<std::uint8_t> SpansBuffer = std::vector<std::uint8_t>(2 * 2 * 1200);
    std::vector<std::uint8_t> TicksBuffer = std::vector<std::uint8_t>(2 * 2 * 1200);
    ChipState Spans;
    ChipState Ticks;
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
        both([&](ChipState& chip) {
            chip.OutCount = 0;
            chip.OutCapacity = valuesPerSample * 1200;
        });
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
