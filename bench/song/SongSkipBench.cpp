// What a seek saves: ten minutes of looped output (30,000 frames at 44,100 Hz, 16-bit stereo),
// once filled buffer by buffer with fillInto as playback makes it, once passed over with
// skipInto, which leaves the engine in the same state without mixing a sample. The game tune,
// whose effect timers cut every frame into dozens of slices that both ways go through one by
// one, and a song without effects, where the skipping writer alone makes the difference.
// "x_realtime" is seconds of music per second of computing; the skip's "x_fill" is how many
// times faster it is than a fill of the same music, timed once in the same run (CPU time, the
// steadier figure on a machine that other work shares).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <vector>

#include "player/CYmEngine.h"
#include "tests/support/SongImages.h"

namespace {

constexpr std::uint64_t MusicSeconds = 600;

using Pass = std::uint32_t (kvadron::CYmEngine::*)(std::uint8_t*);

double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Ten minutes of the song from its start, buffer after buffer (the last one whole); gives the
// values passed.
std::uint64_t passTenMinutes(kvadron::CYmEngine& engine, Pass pass) {
    engine.Rewind();
    const std::uint64_t values =
        MusicSeconds * engine.SampleRate * static_cast<std::uint64_t>(engine.Channels);
    std::uint64_t passed = 0;
    while (passed < values) {
        const std::uint32_t written = (engine.*pass)(engine.Buffer1.get());
        if (written == 0) {
            break;
        }
        passed += written;
    }
    return passed;
}

double cpuSecondsOf(kvadron::CYmEngine& engine, Pass pass) {
    const double start = processCpuSeconds();
    benchmark::DoNotOptimize(passTenMinutes(engine, pass));
    return processCpuSeconds() - start;
}

// Passes ten minutes of the song that `load` puts into a looping 44,100 Hz 16-bit stereo engine.
void passTenMinutesOf(benchmark::State& state, Pass pass,
                      const std::function<bool(kvadron::CYmEngine&)>& load) {
    kvadron::CYmEngine engine(kvadron::CYmEngine::RenderOnly{});
    engine.SetLoop(true);
    engine.setOutputFormat(2, 16, 1);
    if (!load(engine) || engine.FillBuffer == nullptr) {
        state.SkipWithError("the song does not load");
        return;
    }
    engine.setSampleRate(44100);
    const bool skipping = pass == &kvadron::CYmEngine::skipInto;
    const double fillSeconds = skipping ? cpuSecondsOf(engine, &kvadron::CYmEngine::fillInto) : 0;

    std::uint64_t values = 0;
    const double cpuStart = processCpuSeconds();
    for (auto _ : state) {
        values = passTenMinutes(engine, pass);
        benchmark::DoNotOptimize(values);
    }
    const double cpuSeconds =
        (processCpuSeconds() - cpuStart) / static_cast<double>(state.iterations());
    if (values < 2 * 44100 * MusicSeconds) {
        state.SkipWithError("the song stopped before ten minutes");
        return;
    }
    state.counters["x_realtime"] = benchmark::Counter(
        static_cast<double>(MusicSeconds), benchmark::Counter::kIsIterationInvariantRate);
    if (skipping) {
        state.counters["x_fill"] = fillSeconds / cpuSeconds;
    }
}

void passGameTune(benchmark::State& state, Pass pass) {
    if (!std::filesystem::exists(KVADRON_GAME_TUNE)) {
        state.SkipWithError("no " KVADRON_GAME_TUNE " (build the data files first)");
        return;
    }
    passTenMinutesOf(state, pass,
                     [](kvadron::CYmEngine& engine) { return engine.LoadSong(KVADRON_GAME_TUNE); });
}

void BM_FillGameTuneTenMinutes(benchmark::State& state) {
    passGameTune(state, &kvadron::CYmEngine::fillInto);
}
BENCHMARK(BM_FillGameTuneTenMinutes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SkipGameTuneTenMinutes(benchmark::State& state) {
    passGameTune(state, &kvadron::CYmEngine::skipInto);
}
BENCHMARK(BM_SkipGameTuneTenMinutes)->Unit(benchmark::kMillisecond)->UseRealTime();

// A "YM3b" minute of three tones, noise and a restarting envelope, changing every frame.
std::vector<std::uint8_t> plainSongImage() {
    std::vector<kvadron::songtest::Frame> frames;
    for (std::uint32_t f = 0; f < 3000; ++f) {
        kvadron::songtest::Frame frame{};
        frame[0] = static_cast<std::uint8_t>(f * 13);
        frame[1] = static_cast<std::uint8_t>(f % 16);
        frame[2] = static_cast<std::uint8_t>(40 + f % 50);
        frame[4] = static_cast<std::uint8_t>(255 - f);
        frame[5] = 1;
        frame[6] = static_cast<std::uint8_t>(f % 32);
        frame[7] = static_cast<std::uint8_t>(f % 64);
        frame[8] = static_cast<std::uint8_t>(f % 32);
        frame[9] = 0x10;
        frame[10] = static_cast<std::uint8_t>(15 - f % 16);
        frame[11] = static_cast<std::uint8_t>(20 + f % 200);
        frame[13] = f % 25 == 0 ? static_cast<std::uint8_t>(f / 25 % 16) : 255;
        frames.push_back(frame);
    }
    return kvadron::songtest::ym3bImage(frames, 0);
}

void passPlainSong(benchmark::State& state, Pass pass) {
    std::vector<std::uint8_t> image = plainSongImage();
    passTenMinutesOf(state, pass,
                     [&image](kvadron::CYmEngine& engine) { return engine.parseSongImage(image); });
}

void BM_FillPlainSongTenMinutes(benchmark::State& state) {
    passPlainSong(state, &kvadron::CYmEngine::fillInto);
}
BENCHMARK(BM_FillPlainSongTenMinutes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SkipPlainSongTenMinutes(benchmark::State& state) {
    passPlainSong(state, &kvadron::CYmEngine::skipInto);
}
BENCHMARK(BM_SkipPlainSongTenMinutes)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
