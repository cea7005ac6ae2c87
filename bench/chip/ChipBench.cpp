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
void loadBusyRegisters(ChipState& chip) {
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
void loadEventEveryTick(ChipState& chip) {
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

// The best case for spans: two low tones at fixed levels, many whole samples of one mix
// between their toggles.
void loadSlowTones(ChipState& chip) {
    chip.ChipRegs[0] = 0xFF; // A: 3839 ticks
    chip.ChipRegs[1] = 0x0E;
    chip.ChipRegs[2] = 0x00; // B: 2816 ticks
    chip.ChipRegs[3] = 0x0B;
    chip.SetMixer(0x3C); // tones on A and B, no noise
    chip.SetVolumeA(15);
    chip.SetVolumeB(11);
    chip.SetVolumeC(0);
}

// What a drum-playing "YM6!" song gives the writer: a level write every 25 ticks (10 kHz
// samples), noise at the fastest rate on a muted channel, an envelope that holds at 0.
void loadDrumRegisters(ChipState& chip) {
    chip.ChipRegs[2] = 213; // B: a tone
    chip.ChipRegs[6] = 1;   // noise: a bit every 2 ticks, nowhere audible
    chip.SetMixer(0x1D);    // A: drum (tone and noise off); B: tone; C: noise, at level 0
    chip.SetVolumeA(0);
    chip.SetVolumeB(10);
    chip.SetVolumeC(0);
    chip.ChipRegs[11] = 1;
    chip.SetEnvShape(0);
}

// A chip at the song clock with the default stereo tables, writing 16-bit stereo into buffer
// through the writer of the given path.
void prepareChip(ChipState& chip, std::vector<std::int16_t>& buffer, WriterPath path) {
    LevelSettings settings;
    settings.Pans = {255, 13, 170, 170, 13, 255};
    buildLevelTables(settings, chip.LeftLevels, chip.RightLevels);
    chip.TickStep = tickStepFor(44100, 2'000'000);
    chip.ResetGenerators();
    chip.ResetOutput(buffer.data());
    chip.OutCapacity = static_cast<std::uint32_t>(buffer.size());
    chip.WriteSample = selectWriter(1, true, 16, path);
}

void keepBuffer(std::vector<std::int16_t>& buffer) {
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
}

void reportTicks(benchmark::State& state, std::uint64_t ticks) {
    const auto total = static_cast<double>(ticks);
    state.counters["ticks_per_s"] = benchmark::Counter(total, benchmark::Counter::kIsRate);
    state.counters["x_real_time"] =
        benchmark::Counter(total / TicksPerSecondOfMusic, benchmark::Counter::kIsRate);
}

void renderDrumSlices(benchmark::State& state, WriterPath path) {
    constexpr std::uint64_t SliceTicks = std::uint64_t{25} << 32;
    std::vector<std::int16_t> buffer(32640);
    ChipState chip;
    prepareChip(chip, buffer, path);
    loadDrumRegisters(chip);

    std::uint64_t ticks = 0;
    std::uint8_t level = 0;
    for (auto _ : state) {
        chip.OutCount = 0;
        do {
            if (chip.MidFrame == 0) {     // a new slice, not the rest of one that filled a buffer
                chip.ChipRegs[8] = level; // the next drum sample, as the effect timer stores it
                level = static_cast<std::uint8_t>((level + 5) & 0x0F);
                ticks += 25;
            }
            runSliceUnits(chip, SliceTicks);
        } while (chip.OutCount < chip.OutCapacity);
        keepBuffer(buffer);
    }
    reportTicks(state, ticks);
}

void renderBuffers(benchmark::State& state, WriterPath path,
                   void (*loadRegisters)(ChipState&) = loadBusyRegisters) {
    std::vector<std::int16_t> buffer(32640);
    ChipState chip;
    prepareChip(chip, buffer, path);
    loadRegisters(chip);

    std::uint64_t ticks = 0;
    for (auto _ : state) {
        // One buffer, as the audio callback fills it: frames until the buffer is full.
        chip.OutCount = 0;
        do {
            const std::uint32_t start = chip.MidFrame != 0 ? chip.FramePos : 0;
            runFrameUnits(chip, FrameTicks);
            ticks += (chip.MidFrame != 0 ? chip.FramePos : FrameTicks) - start;
        } while (chip.OutCount < chip.OutCapacity);
        keepBuffer(buffer);
    }
    reportTicks(state, ticks);
}

void BM_WriteOvsStereo16(benchmark::State& state) {
    renderBuffers(state, WriterPath::Spans);
}
void bmWriteOvsStereo16TickByTick(benchmark::State& state) {
    renderBuffers(state, WriterPath::TickByTick);
}

void bmWriteOvsStereo16EventEveryTick(benchmark::State& state) {
    renderBuffers(state, WriterPath::Spans, loadEventEveryTick);
}
void bmWriteOvsStereo16TickByTickEventEveryTick(benchmark::State& state) {
    renderBuffers(state, WriterPath::TickByTick, loadEventEveryTick);
}

void bmWriteOvsStereo16SlowTones(benchmark::State& state) {
    renderBuffers(state, WriterPath::Spans, loadSlowTones);
}

void bmWriteOvsStereo16DrumSlices(benchmark::State& state) {
    renderDrumSlices(state, WriterPath::Spans);
}
void bmWriteOvsStereo16TickByTickDrumSlices(benchmark::State& state) {
    renderDrumSlices(state, WriterPath::TickByTick);
}

// Muted noise at the fastest rate: the bits of one 28-tick drum slice, skipped or drawn.
constexpr std::uint32_t BitsPerSlice = 14;

void BM_NoiseSkipBits(benchmark::State& state) {
    NoiseSource noise;
    for (auto _ : state) {
        benchmark::DoNotOptimize(noise.skipBits(BitsPerSlice));
    }
}
void BM_NoiseDrawEachBit(benchmark::State& state) {
    NoiseSource noise;
    for (auto _ : state) {
        std::uint16_t bit = 0;
        for (std::uint32_t i = 0; i < BitsPerSlice; ++i) {
            bit = noise.nextBit();
        }
        benchmark::DoNotOptimize(bit);
    }
}

BENCHMARK(BM_WriteOvsStereo16);
BENCHMARK(bmWriteOvsStereo16TickByTick);
BENCHMARK(bmWriteOvsStereo16EventEveryTick);
BENCHMARK(bmWriteOvsStereo16TickByTickEventEveryTick);
BENCHMARK(bmWriteOvsStereo16SlowTones);
BENCHMARK(bmWriteOvsStereo16DrumSlices);
BENCHMARK(bmWriteOvsStereo16TickByTickDrumSlices);
BENCHMARK(BM_NoiseSkipBits);
BENCHMARK(BM_NoiseDrawEachBit);

} // namespace
} // namespace kvadron
