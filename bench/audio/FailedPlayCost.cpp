// failed_play_cost [SONG] [TRIES]: what a Play costs when no sound device can be opened, as a
// game-over or new-game cue pays it when it retries quietly. Run it with the driver to try,
// for example SDL_AUDIODRIVER=pulseaudio with no server, SDL_AUDIODRIVER=alsa with no card, or
// no SDL_AUDIODRIVER at all (SDL then tries each of its drivers). Prints the wall time and the
// CPU time per Play. A measurement, not a test.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <string>

#include "platform/audio/SdlWaveOut.h"
#include "player/CYmEngine.h"

namespace {

double processCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    const std::string song = argc > 1 ? argv[1] : KVADRON_GAME_TUNE;
    const int tries = argc > 2 ? std::atoi(argv[2]) : 50;
    kvadron::audio::SdlWaveOut device;
    kvadron::CYmEngine engine(device);
    if (!engine.LoadSong(song)) {
        std::fprintf(stderr, "failed_play_cost: %s: cannot load\n", song.c_str());
        return 1;
    }
    int failed = 0;
    const double cpuBefore = processCpuMilliseconds();
    const auto before = std::chrono::steady_clock::now();
    for (int i = 0; i < tries; ++i) {
        try {
            engine.Play();
            engine.Stop();
        } catch (const std::runtime_error&) {
            ++failed;
        }
    }
    const double wall =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before)
            .count();
    const double cpu = processCpuMilliseconds() - cpuBefore;
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    std::printf("%s: %d of %d Plays failed; per Play %.2f ms wall, %.2f ms CPU\n",
                driver != nullptr ? driver : "(SDL's choice)", failed, tries, wall / tries,
                cpu / tries);
    return 0;
}
