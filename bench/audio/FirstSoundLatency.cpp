// first_sound_latency [SONG] [ROUNDS]: how long after Play, which is all that switching the
// music on does, the song's first sound reaches the sound card. SDL's disk driver stands in for
// the card: it writes what the card would get to a file, in real time, and this program polls
// that file for the first non-zero byte past what was there before, and counts the silent bytes
// the card got before it. The first round opens the
// SDL device; later rounds find it paused from the Stop before, as the music button does.
// Prints each round and the median of the later ones. A measurement, not a test.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/SdlWaveOut.h"
#include "player/CYmEngine.h"

namespace {

using Clock = std::chrono::steady_clock;

long fileSize(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? static_cast<long>(status.st_size) : 0;
}

struct FirstSound {
    double Milliseconds = -1; // -1: none within two seconds
    long SilentBytes = 0;     // written before it, from the Play on
};

// When a non-zero byte appears in `path` at or after `from`, counted from `start`.
FirstSound untilFirstSound(const std::string& path, long from, Clock::time_point start) {
    FirstSound first;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return first;
    }
    std::vector<unsigned char> chunk(1 << 16);
    long at = from;
    while (Clock::now() - start < std::chrono::seconds(2)) {
        std::fseek(file, at, SEEK_SET);
        const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), file);
        const auto sound = std::find_if(chunk.begin(), chunk.begin() + static_cast<long>(got),
                                        [](unsigned char byte) { return byte != 0; });
        if (sound != chunk.begin() + static_cast<long>(got)) {
            first.Milliseconds =
                std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            first.SilentBytes = at + (sound - chunk.begin()) - from;
            break;
        }
        at += static_cast<long>(got);
        std::clearerr(file);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    std::fclose(file);
    return first;
}

} // namespace

int main(int argc, char** argv) {
    const std::string song = argc > 1 ? argv[1] : KVADRON_GAME_TUNE;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 10;
    const std::string card = "/tmp/kvadron-first-sound.raw";
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", card.c_str(), 1);

    kvadron::audio::SdlWaveOut device;
    kvadron::CYmEngine engine(device);
    engine.SetLoop(true);
    if (!engine.LoadSong(song)) {
        std::fprintf(stderr, "first_sound_latency: %s: cannot load\n", song.c_str());
        return 1;
    }
    std::vector<double> reused;
    long silentBytes = 0;
    for (int round = 1; round <= rounds; ++round) {
        const long before = fileSize(card);
        const Clock::time_point start = Clock::now();
        engine.Play();
        const FirstSound first = untilFirstSound(card, before, start);
        std::printf("round %2d: first sound %.1f ms after Play, after %ld bytes of silence%s\n",
                    round, first.Milliseconds, first.SilentBytes,
                    round == 1 ? " (device opened)" : " (paused device reused)");
        silentBytes += first.SilentBytes;
        if (round > 1) {
            reused.push_back(first.Milliseconds);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        engine.Stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!reused.empty()) {
        std::sort(reused.begin(), reused.end());
        std::printf("median over %zu reused-device rounds: %.1f ms (min %.1f, max %.1f)\n",
                    reused.size(), reused[reused.size() / 2], reused.front(), reused.back());
    }
    std::printf("silence before the first sound, all rounds: %ld bytes\n", silentBytes);
    std::remove(card.c_str());
    return 0;
}
