// Ten minutes of looped music through the engine's own fill routine, as
// `ymtool render SONG OUT.wav --seconds 600 --loop` makes them (without the file writing).
// The counter "x_realtime" is seconds of music per second of computing (wall-clock time);
// "x_realtime_cpu" is the same per second of the process's CPU time, the steadier figure on a
// machine that other work shares.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <vector>

#include "player/CYmEngine.h"
#include "tests/support/SongImages.h"
#include "tools/ymtool/SongRender.h"

namespace {

constexpr std::uint64_t MusicSeconds = 600;

double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void renderTenMinutes(benchmark::State& state, kvadron::CYmEngine& engine) {
    const std::uint64_t samples = MusicSeconds * engine.SampleRate;
    std::uint64_t checksum = 0;
    const double cpuStart = processCpuSeconds();
    for (auto _ : state) {
        kvadron::ymtool::renderSong(engine, samples, [&](std::span<const std::uint8_t> bytes) {
            checksum += bytes.back();
        });
    }
    const double cpuSeconds = processCpuSeconds() - cpuStart;
    benchmark::DoNotOptimize(checksum);
    state.counters["x_realtime"] = benchmark::Counter(
        static_cast<double>(MusicSeconds), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["x_realtime_cpu"] =
        static_cast<double>(MusicSeconds * state.iterations()) / cpuSeconds;
}

void BM_RenderGameTune(benchmark::State& state) {
    if (!std::filesystem::exists(KVADRON_GAME_TUNE)) {
        state.SkipWithError("no " KVADRON_GAME_TUNE " (build the data files first)");
        return;
    }
    kvadron::CYmEngine engine;
    kvadron::ymtool::setOutputFormat(engine, {.Loop = true});
    if (!engine.LoadSong(KVADRON_GAME_TUNE) || engine.FillBuffer == nullptr) {
        state.SkipWithError("cannot load " KVADRON_GAME_TUNE);
        return;
    }
    renderTenMinutes(state, engine);
}
BENCHMARK(BM_RenderGameTune)->Unit(benchmark::kMillisecond)->UseRealTime();

// A "YM6!" song that keeps all three channels, the envelope and both effect slots busy.
void BM_RenderBusyEffectSong(benchmark::State& state) {
    using kvadron::songtest::Frame;
    kvadron::songtest::EffectSong song;
    song.Drums = {std::vector<std::uint8_t>(400, 128), {0, 60, 120, 180, 240, 180, 120, 60}};
    for (std::size_t f = 0; f < 500; ++f) {
        Frame frame{};
        frame[0] = static_cast<std::uint8_t>(40 + 7 * f);
        frame[1] = f % 2 == 0 ? 0x10 : 0;
        frame[2] = static_cast<std::uint8_t>(90 + 3 * f);
        frame[3] = f % 8 == 0 ? 0x60 : 0;
        frame[4] = static_cast<std::uint8_t>(200 - f);
        frame[6] = static_cast<std::uint8_t>(0x20 | (f % 32));
        frame[7] = 0x30;
        frame[8] = static_cast<std::uint8_t>(0x40 | 12);
        frame[9] = static_cast<std::uint8_t>(f % 2);
        frame[10] = 0x10;
        frame[11] = 60;
        frame[13] = f % 16 == 0 ? 0x0E : 255;
        frame[14] = 100;
        frame[15] = 120;
        song.Frames.push_back(frame);
    }
    std::vector<std::uint8_t> image = kvadron::songtest::effectImage(song);
    kvadron::CYmEngine engine;
    kvadron::ymtool::setOutputFormat(engine, {.Loop = true});
    if (!engine.parseSongImage(image)) {
        state.SkipWithError("the busy song does not parse");
        return;
    }
    renderTenMinutes(state, engine);
}
BENCHMARK(BM_RenderBusyEffectSong)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
