// Ten minutes of looped music through the engine's own fill routine, buffer after buffer as the
// sound card takes them, without the file writing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "bench/song/MusicCounters.h"
#include "player/CYmEngine.h"
#include "tests/support/SongImages.h"

namespace {

// Two benchmarks, one on a song file and one on a song built in memory, each set up a looping
// render-only engine and hand it to the same timed routine. Loading comes before the timed loop,
// so its cost stays out of the figures. Each iteration rewinds the engine and fills one reused
// buffer until the sample count is reached.
constexpr std::uint64_t MusicSeconds = 600;

// Fills from the start until `samples` output samples are made; gives a checksum.
std::uint64_t fillFromStart(kvadron::CYmEngine& engine, std::uint64_t samples,
                            std::vector<std::uint8_t>& buffer) {
    engine.Rewind();
    const auto channels = static_cast<std::uint64_t>(engine.Channels);
    std::uint64_t made = 0;
    std::uint64_t checksum = 0;
    while (made < samples) {
        const std::uint32_t values = engine.fillInto(buffer.data());
        // Without progress the loop would not end, and `values - 1` below would wrap.
        if (values == 0) {
            break;
        }
        checksum += buffer[values - 1];
        // The fill counts values over all channels: 2048 of them in stereo are 1024 samples.
        made += values / channels;
    }
    return checksum;
}

void renderTenMinutes(benchmark::State& state, kvadron::CYmEngine& engine) {
    const std::uint64_t samples = MusicSeconds * engine.SampleRate;
    std::vector<std::uint8_t> buffer(kvadron::CYmEngine::BufferBytes);
    std::uint64_t checksum = 0;
    const double cpuStart = kvadron::bench::processCpuSeconds();
    for (auto _ : state) {
        checksum += fillFromStart(engine, samples, buffer);
    }
    benchmark::DoNotOptimize(checksum);
    // Called after the loop because it multiplies the music by the finished iterations, which the
    // CPU time spans too.
    kvadron::bench::countMusic(state, MusicSeconds, kvadron::bench::processCpuSeconds() - cpuStart);
}

void BM_RenderGameTune(benchmark::State& state) {
    if (!std::filesystem::exists(KVADRON_GAME_TUNE)) {
        state.SkipWithError("no " KVADRON_GAME_TUNE " (build the data files first)");
        return;
    }
    kvadron::CYmEngine engine(kvadron::CYmEngine::RenderOnly{});
    // Lets a tune shorter than ten minutes fill the whole count.
    engine.SetLoop(true);
    if (!engine.LoadSong(KVADRON_GAME_TUNE) || engine.FillBuffer == nullptr) {
        state.SkipWithError("cannot load " KVADRON_GAME_TUNE);
        return;
    }
    renderTenMinutes(state, engine);
}
// Real time makes the "x_realtime" rate a wall-clock one.
BENCHMARK(BM_RenderGameTune)->Unit(benchmark::kMillisecond)->UseRealTime();

// A "YM6!" song that keeps all three channels, the envelope and both effect slots busy.
void BM_RenderBusyEffectSong(benchmark::State& state) {
    using kvadron::songtest::Frame;
    kvadron::songtest::EffectSong song;
    song.Drums = {std::vector<std::uint8_t>(400, 128), {0, 60, 120, 180, 240, 180, 120, 60}};
    for (std::size_t f = 0; f < 500; ++f) {
        Frame frame{};
        // The cast wraps the period: f = 31 gives 257, stored as 1.
        frame[0] = static_cast<std::uint8_t>(40 + 7 * f);
        frame[1] = f % 2 == 0 ? 0x10 : 0;
        frame[2] = static_cast<std::uint8_t>(90 + 3 * f);
        frame[3] = f % 8 == 0 ? 0x60 : 0;
        frame[4] = static_cast<std::uint8_t>(200 - f);
        frame[6] = static_cast<std::uint8_t>(0x20 | (f % 32));
        // Bits 4 and 5 turn noise off on B and C; A keeps it, and all three tones stay on.
        frame[7] = 0x30;
        frame[8] = static_cast<std::uint8_t>(0x40 | 12);
        frame[9] = static_cast<std::uint8_t>(f % 2);
        frame[10] = 0x10;
        frame[11] = 60;
        // The shape restarts every 16th frame; 255 (KeepEnvelopeShape) lets it run on in between.
        frame[13] = f % 16 == 0 ? 0x0E : 255;
        frame[14] = 100;
        frame[15] = 120;
        song.Frames.push_back(frame);
    }
    std::vector<std::uint8_t> image = kvadron::songtest::effectImage(song);
    kvadron::CYmEngine engine(kvadron::CYmEngine::RenderOnly{});
    engine.SetLoop(true);
    if (!engine.parseSongImage(image)) {
        state.SkipWithError("the busy song does not parse");
        return;
    }
    renderTenMinutes(state, engine);
}
BENCHMARK(BM_RenderBusyEffectSong)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
