// The span writers must give, bit for bit, what ChipTick and a mixer on every tick give:
// same samples, same chip state after every run, over long random register streams.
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

    std::uint32_t Pick(std::uint32_t low, std::uint32_t high) {
        return std::uniform_int_distribution<std::uint32_t>(low, high)(random);
    }
    bool Chance(int percent) { return Pick(0, 99) < static_cast<std::uint32_t>(percent); }

    // Periods from the degenerate to the largest, with the small ones that make many events.
    std::uint16_t Period() {
        switch (Pick(0, 6)) {
        case 0:
            return 0;
        case 1:
            return static_cast<std::uint16_t>(Pick(1, 3));
        case 2:
            return static_cast<std::uint16_t>(Pick(0, 60));
        case 3:
            return static_cast<std::uint16_t>(Pick(0, 4095));
        case 4:
            return 0xFFFF;
        default:
            return static_cast<std::uint16_t>(Pick(0, 0xFFFF));
        }
    }

    // One random change, applied the same way to both chips.
    template <typename Apply> void Both(Apply apply) {
        apply(spans);
        apply(ticks);
    }

    void WriteRandomRegisters() {
        for (int c = 0; c < 3; ++c) {
            if (Chance(40)) {
                const std::uint16_t period = Period();
                Both([&](ChipState& chip) {
                    chip.ChipRegs[2 * c] = static_cast<std::uint8_t>(period);
                    chip.ChipRegs[2 * c + 1] = static_cast<std::uint8_t>(period >> 8);
                });
            }
            if (Chance(40)) {
                const auto volume = static_cast<std::uint8_t>(Pick(0, 31));
                Both([&](ChipState& chip) { chip.SetVolume(c, volume); });
            }
            if (Chance(5)) { // a level stored straight into the register, as effects do
                const auto stored = static_cast<std::uint8_t>(Pick(0, 255));
                Both([&](ChipState& chip) { chip.ChipRegs[8 + c] = stored; });
            }
            if (Chance(3)) { // counters at odd places, the 16-bit wrap included
                const auto whole =
                    static_cast<std::uint32_t>(Chance(30) ? 0xFFFF : Pick(0, 0xFFFF));
                Both([&](ChipState& chip) {
                    chip.ToneCount[c] = (chip.ToneCount[c] & 0xFFFFu) | whole << 16;
                });
            }
        }
        if (Chance(40)) {
            const auto r6 = static_cast<std::uint8_t>(Chance(80) ? Pick(0, 31) : Pick(0, 255));
            Both([&](ChipState& chip) { chip.ChipRegs[6] = r6; });
        }
        if (Chance(40)) {
            const auto mixer = static_cast<std::uint8_t>(Pick(0, 255));
            Both([&](ChipState& chip) { chip.SetMixer(mixer); });
        }
        if (Chance(30)) {
            const std::uint16_t period =
                Chance(50) ? static_cast<std::uint16_t>(Pick(0, 40)) : Period();
            Both([&](ChipState& chip) {
                chip.ChipRegs[11] = static_cast<std::uint8_t>(period);
                chip.ChipRegs[12] = static_cast<std::uint8_t>(period >> 8);
            });
        }
        if (Chance(30)) {
            const auto shape = static_cast<std::uint8_t>(Pick(0, 15));
            Both([&](ChipState& chip) { chip.SetEnvShape(shape); });
        }
        if (Chance(3)) {
            const std::uint32_t noiseWhole = Chance(30) ? 0xFFFF : Pick(0, 0xFFFF);
            const std::uint64_t envWhole = Chance(30) ? 0xFFFFFFFFu : Pick(0, 0xFFFFFFFFu);
            Both([&](ChipState& chip) {
                chip.NoiseCount = (chip.NoiseCount & 0xFFFFu) | noiseWhole << 16;
                chip.EnvCount = (chip.EnvCount & 0xFFFFFFFFu) | envWhole << 32;
            });
        }
        if (Chance(2)) { // another song clock
            const std::uint32_t tickStep = TickStepFor(44100, Pick(MinChipClock, MaxChipClock));
            Both([&](ChipState& chip) { chip.TickStep = tickStep; });
        }
    }

    // Frames and slices of every length; the short ones are what effect timers make, a run
    // every 25 ticks or so, often a few ticks long.
    void Run() {
        const bool slice = Chance(50);
        const std::uint32_t units =
            Chance(10) ? Pick(1, 20000) : (Chance(40) ? Pick(1, 40) : Pick(1, 600));
        const std::uint64_t sliceLen = (std::uint64_t{Pick(0, units)} << 32) | Pick(0, 0xFFFFFFFFu);
        Both([&](ChipState& chip) {
            if (slice) {
                RunSliceUnits(chip, sliceLen);
            } else {
                RunFrameUnits(chip, units);
            }
        });
    }

    void NewBufferWhenFull() {
        if (spans.OutCount < spans.OutCapacity && !Chance(5)) {
            return;
        }
        const std::uint32_t valuesPerSample = GetParam().Stereo ? 2 : 1;
        const std::uint32_t capacity = valuesPerSample * Pick(1, 1200);
        Both([&](ChipState& chip) {
            chip.OutCount = 0;
            chip.OutCapacity = capacity;
        });
    }

    // Both chips with the given tables and an empty output.
    void Prepare(const LevelTable& left, const LevelTable& right) {
        const Format format = GetParam();
        for (auto [chip, buffer, path] :
             {std::tuple{&spans, &spansBuffer, WriterPath::Spans},
              std::tuple{&ticks, &ticksBuffer, WriterPath::TickByTick}}) {
            chip->LeftLevels = left;
            chip->RightLevels = right;
            chip->TickStep = test::TickStepAt2MHz;
            chip->ResetOutput(buffer->data());
            chip->OutCapacity = format.Stereo ? 64 : 32;
            chip->WriteSample = SelectWriter(1, format.Stereo, format.Bits, path);
        }
    }

    // Both chips with the tables that the engine builds for these pans and the test's format.
    void PrepareBuiltTables(const decltype(LevelSettings::Pans)& pans) {
        LevelSettings settings;
        settings.Pans = pans;
        settings.Channels = GetParam().Stereo ? 2 : 1;
        settings.BitsPerSample = GetParam().Bits;
        LevelTable left;
        LevelTable right;
        BuildLevelTables(settings, left, right);
        Prepare(left, right);
    }

    void RunRounds(int rounds) {
        const std::size_t bytesPerValue = GetParam().Bits / 8;
        for (int round = 0; round < rounds; ++round) {
            WriteRandomRegisters();
            NewBufferWhenFull();
            const std::uint16_t from = spans.OutCount;
            Run();
            test::ExpectSameState(spans, ticks);
            ASSERT_EQ(spans.OutCount, ticks.OutCount) << "round " << round;
            for (std::size_t i = from * bytesPerValue; i < spans.OutCount * bytesPerValue; ++i) {
                ASSERT_EQ(spansBuffer[i], ticksBuffer[i]) << "round " << round << ", byte " << i;
            }
            if (HasFailure()) {
                FAIL() << "state differs after round " << round;
            }
        }
    }

    Random random{20261215};
    std::vector<std::uint8_t> spansBuffer = std::vector<std::uint8_t>(2 * 2 * 1200);
    std::vector<std::uint8_t> ticksBuffer = std::vector<std::uint8_t>(2 * 2 * 1200);
    ChipState spans;
    ChipState ticks;
};

TEST_P(SpansEqualTicks, OverLongRandomRegisterStreams) {
    PrepareBuiltTables({255, 13, 170, 170, 13, 255});
    RunRounds(2500);
}

// A sample longer than the byte that counts its ticks never completes within a run; the span
// writer once took it as due just before the run's first tick.
TEST_P(SpansEqualTicks, SampleLongerThanItsTickCount) {
    PrepareBuiltTables({255, 13, 170, 170, 13, 255});
    Both([](ChipState& chip) {
        chip.SetMixer(0x3E); // tone A alone, at a fixed level, toggling every 3 ticks
        chip.ChipRegs[0] = 3;
        chip.SetVolume(0, 15);
    });
    for (const auto& [ticksPerSample, frameUnits] : {std::pair{4u, 10u}, std::pair{300u, 50u}}) {
        Both([&](ChipState& chip) {
            chip.TickStep = ticksPerSample << 16;
            RunFrameUnits(chip, frameUnits);
        });
        test::ExpectSameState(spans, ticks);
        ASSERT_EQ(spans.OutCount, ticks.OutCount) << ticksPerSample << " ticks a sample";
    }
}

// Tables that no real setting builds: channels silent on one side or at most steps, mixes too
// large for a sum of 255 ticks to stay small, negative levels. Only the sample values may
// depend on the levels, never which events are worth stopping at.
TEST_P(SpansEqualTicks, WithUnusualLevelTables) {
    LevelTable left{};
    LevelTable right{};
    for (int c = 0; c < 3; ++c) {
        const int kind = static_cast<int>(Pick(0, 3));
        for (int step = 0; step < 32; ++step) {
            const auto level = [&] {
                switch (kind) {
                case 0:
                    return Chance(70) ? 0 : static_cast<std::int32_t>(Pick(1, 20000));
                case 1:
                    return static_cast<std::int32_t>(Pick(0, 1u << 22));
                case 2:
                    return static_cast<std::int32_t>(Pick(0, 2000)) - 1000;
                default:
                    return static_cast<std::int32_t>(Pick(0, 32767));
                }
            };
            left[c][step] = level();
            right[c][step] = Chance(50) ? 0 : level();
        }
    }
    Prepare(left, right);
    RunRounds(1200);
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
