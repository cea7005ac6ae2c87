// The library's interface beside the engine's own fill (SongRenderBench.cpp, in the same run):
// ten minutes of the looping game tune rendered through kvym_render in a sound card's chunks;
// and on the game tune whose loop is played ten times over (a ten-minute loop), a seek to its
// last frame against rendering up to it, and the open that measures the song.
#include <benchmark/benchmark.h>

#include <kvadron/ym.h>

#include <cstdint>
#include <vector>

#include "bench/song/MusicCounters.h"

namespace {

constexpr std::uint64_t MusicSeconds = 600;
constexpr std::int64_t ChunkFrames = 4096;

kvym_song* openTune(benchmark::State& state, const char* path, std::uint32_t rate,
                    std::uint32_t format) {
    kvym_options options;
    kvym_options_init(&options);
    options.sample_rate = rate;
    options.format = format;
    options.loop = 1;
    kvym_song* song = nullptr;
    kvym_open_error error{};
    if (kvym_open_file(path, &options, &song, &error) != KVYM_OK) {
        state.SkipWithError(error.text);
    }
    return song;
}

void renderTenMinutes(benchmark::State& state, std::uint32_t rate, std::uint32_t format) {
    kvym_song* song = openTune(state, KVADRON_GAME_TUNE, rate, format);
    if (song == nullptr) {
        return;
    }
    std::vector<float> buffer(2 * ChunkFrames);
    const std::int64_t frames = static_cast<std::int64_t>(MusicSeconds) * rate;
    float checksum = 0;
    const double cpuStart = kvadron::bench::processCpuSeconds();
    for (auto _ : state) {
        kvym_seek(song, 0);
        for (std::int64_t done = 0; done < frames; done += ChunkFrames) {
            kvym_render(song, buffer.data(), ChunkFrames);
            checksum += buffer[0];
        }
    }
    benchmark::DoNotOptimize(checksum);
    kvadron::bench::countMusic(state, MusicSeconds, kvadron::bench::processCpuSeconds() - cpuStart);
    kvym_close(song);
}

void BM_LibraryRenderGameTuneS16At44100(benchmark::State& state) {
    renderTenMinutes(state, 44100, KVYM_SAMPLE_S16);
}
BENCHMARK(BM_LibraryRenderGameTuneS16At44100)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LibraryRenderGameTuneF32At48000(benchmark::State& state) {
    renderTenMinutes(state, 48000, KVYM_SAMPLE_F32);
}
BENCHMARK(BM_LibraryRenderGameTuneF32At48000)->Unit(benchmark::kMillisecond)->UseRealTime();

std::int64_t lastFrameStart(kvym_song* song) {
    kvym_info info{};
    kvym_get_info(song, &info);
    return std::int64_t{info.frame_count - 1} * 44100 / info.frame_rate;
}

// The ten-minute tune open at 44,100 Hz for the seeks, a chunk to render into and where its last
// frame starts; no song when it does not open.
struct SeekSetup {
    kvym_song* Song;
    std::vector<std::int16_t> Buffer;
    std::int64_t LastFrame;
};

SeekSetup openLongTune(benchmark::State& state) {
    kvym_song* song = openTune(state, KVADRON_LONG_TUNE, 44100, KVYM_SAMPLE_S16);
    return {song, std::vector<std::int16_t>(2 * ChunkFrames),
            song == nullptr ? 0 : lastFrameStart(song)};
}

// The ten minutes that a seek to their last frame passes over, as a render would pass them.
void BM_LibraryRenderUpToLastFrame(benchmark::State& state) {
    auto [song, buffer, target] = openLongTune(state);
    if (song == nullptr) {
        return;
    }
    for (auto _ : state) {
        kvym_seek(song, 0);
        for (std::int64_t done = 0; done < target; done += ChunkFrames) {
            kvym_render(song, buffer.data(), std::min(ChunkFrames, target - done));
        }
        kvym_render(song, buffer.data(), ChunkFrames);
        benchmark::DoNotOptimize(buffer.data());
    }
    kvym_close(song);
}
BENCHMARK(BM_LibraryRenderUpToLastFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LibrarySeekToLastFrame(benchmark::State& state) {
    auto [song, buffer, target] = openLongTune(state);
    if (song == nullptr) {
        return;
    }
    for (auto _ : state) {
        kvym_seek(song, target);
        kvym_render(song, buffer.data(), ChunkFrames);
        benchmark::DoNotOptimize(buffer.data());
    }
    kvym_close(song);
}
BENCHMARK(BM_LibrarySeekToLastFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the seeks stand on: an open reads, unpacks and parses the song and runs one pass of the
// chip without mixing, to know its length.
void BM_LibraryOpenLongTune(benchmark::State& state) {
    for (auto _ : state) {
        kvym_song* song = openTune(state, KVADRON_LONG_TUNE, 44100, KVYM_SAMPLE_S16);
        kvym_close(song);
    }
}
BENCHMARK(BM_LibraryOpenLongTune)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
