// Two chips driven alike, for the tests that hold two ways of running a chip against each other:
// random register rounds, each change applied the same to both.
#pragma once

#include <cstdint>
#include <random>

#include "chip/CYmGlobals.h"

namespace kvadron::test {

class TwinChips {
protected:
    explicit TwinChips(std::uint64_t seed) : Generator(seed) {}

    std::uint32_t pick(std::uint32_t low, std::uint32_t high) {
        return std::uniform_int_distribution<std::uint32_t>(low, high)(Generator);
    }
    bool chance(int percent) { return pick(0, 99) < static_cast<std::uint32_t>(percent); }

    // One random change, applied the same way to both chips.
    template <typename Apply> void both(Apply apply) {
        apply(First);
        apply(Second);
    }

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

    struct RegisterRound {
        // Now and then a level stored straight into its register, as effects do, rather than
        // through setVolume.
        bool StoredLevels = false;
    };

    // Tone periods and levels, R6, the mixer, the envelope's period and shape, and now and then
    // the tone, noise and envelope counters at odd places, the 16-bit wraps included.
    void writeRandomRegisters(RegisterRound round) {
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
            if (round.StoredLevels && chance(5)) {
                const auto stored = static_cast<std::uint8_t>(pick(0, 255));
                both([&](ChipState& chip) { chip.ChipRegs[8 + c] = stored; });
            }
            if (chance(3)) {
                const std::uint32_t whole = chance(30) ? 0xFFFFu : pick(0, 0xFFFF);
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
    }

    // A whole frame of `Units` ticks, or a slice of up to that many ticks and a fraction.
    struct RunLength {
        bool Slice;
        std::uint32_t Units;
        std::uint64_t SliceLen;
    };

    // Lengths of every kind up to `longest`; the short ones are what effect timers make, a run
    // every 25 ticks or so, often a few ticks long.
    RunLength randomRun(std::uint32_t longest) {
        const bool slice = chance(50);
        const std::uint32_t units =
            chance(10) ? pick(1, longest) : (chance(40) ? pick(1, 40) : pick(1, 600));
        const std::uint64_t sliceLen = (std::uint64_t{pick(0, units)} << 32) | pick(0, 0xFFFFFFFFu);
        return {slice, units, sliceLen};
    }

    void runBoth(const RunLength& length) {
        both([&](ChipState& chip) {
            if (length.Slice) {
                runSliceUnits(chip, length.SliceLen);
            } else {
                runFrameUnits(chip, length.Units);
            }
        });
    }

    // Both outputs start again at the buffer's beginning, with room for `capacity` values.
    void newBuffers(std::uint32_t capacity) {
        both([&](ChipState& chip) {
            chip.OutCount = 0;
            chip.OutCapacity = capacity;
        });
    }

    std::mt19937_64 Generator;
    ChipState First;
    ChipState Second;
};

} // namespace kvadron::test
