// How fast the chip renders with the engine's settings (2 MHz clock, 44100 Hz, oversampling,
// 16-bit stereo): ticks per second, and seconds of music per second (the multiple of real time;
// the chip makes 250,000 ticks per second of music).
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "chip/CYmGlobals.h"

namespace kvadron {
namespace {

constexpr std::uint32_t FrameTicks = 5000;
constexpr double TicksPerSecondOfMusic = 250000.0;

// Three tones, noise on A, C on a running triangle envelope.
void LoadBusyRegisters(ChipState& chip) {
    chip.ChipRegs[0] = 0x1C; // A: 284 ticks, about 440 Hz
    chip.ChipRegs[1] = 0x01;
    chip.ChipRegs[2] = 213; // B
    chip.ChipRegs[4] = 142; // C
    chip.ChipRegs[6] = 7;   // noise: a bit every 14 ticks
    chip.SetMixer(0x30);    // tones on A, B, C; noise on A
    chip.SetVolumeA(15);
    chip.SetVolumeB(12);
    chip.SetVolumeC(0x10);  // C follows the envelope
    chip.ChipRegs[11] = 40; // envelope step every 40 ticks
    chip.SetEnvShape(14);
}

// The worst case for spans: every generator changes on every tick or every other one.
void LoadEventEveryTick(ChipState& chip) {
    chip.ChipRegs[0] = 1;
    chip.ChipRegs[2] = 1;
    chip.ChipRegs[4] = 2;
    chip.ChipRegs[6] = 0;
    chip.SetMixer(0x00);
    chip.SetVolumeA(0x10);
    chip.SetVolumeB(0x10);
    chip.SetVolumeC(0x10);
    chip.ChipRegs[11] = 1;
    chip.SetEnvShape(10);
}

void RenderBuffers(benchmark::State& state, WriterPath path,
                   void (*loadRegisters)(ChipState&) = LoadBusyRegisters) {
    std::vector<std::int16_t> buffer(32640);
    ChipState chip;
    LevelSettings settings;
    settings.Pans = {255, 13, 170, 170, 13, 255};
    BuildLevelTables(settings, chip.LeftLevels, chip.RightLevels);
    chip.TickStep = TickStepFor(44100, 2'000'000);
    chip.ResetGenerators();
    chip.ResetOutput(buffer.data());
    chip.OutCapacity = static_cast<std::uint32_t>(buffer.size());
    chip.WriteSample = SelectWriter(1, true, 16, path);
    loadRegisters(chip);

    std::uint64_t ticks = 0;
    for (auto _ : state) {
        // One buffer, as the audio callback fills it: frames until the buffer is full.
        chip.OutCount = 0;
        do {
            const std::uint32_t start = chip.MidFrame != 0 ? chip.FramePos : 0;
            RunFrameUnits(chip, FrameTicks);
            ticks += (chip.MidFrame != 0 ? chip.FramePos : FrameTicks) - start;
        } while (chip.OutCount < chip.OutCapacity);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    const auto total = static_cast<double>(ticks);
    state.counters["ticks_per_s"] = benchmark::Counter(total, benchmark::Counter::kIsRate);
    state.counters["x_real_time"] =
        benchmark::Counter(total / TicksPerSecondOfMusic, benchmark::Counter::kIsRate);
}

void BM_WriteOvsStereo16(benchmark::State& state) {
    RenderBuffers(state, WriterPath::Spans);
}
void BM_WriteOvsStereo16_TickByTick(benchmark::State& state) {
    RenderBuffers(state, WriterPath::TickByTick);
}

void BM_WriteOvsStereo16_EventEveryTick(benchmark::State& state) {
    RenderBuffers(state, WriterPath::Spans, LoadEventEveryTick);
}
void BM_WriteOvsStereo16_TickByTick_EventEveryTick(benchmark::State& state) {
    RenderBuffers(state, WriterPath::TickByTick, LoadEventEveryTick);
}

BENCHMARK(BM_WriteOvsStereo16);
BENCHMARK(BM_WriteOvsStereo16_TickByTick);
BENCHMARK(BM_WriteOvsStereo16_EventEveryTick);
BENCHMARK(BM_WriteOvsStereo16_TickByTick_EventEveryTick);

} // namespace
} // namespace kvadron
