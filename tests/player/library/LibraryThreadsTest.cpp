// Handles are independent: eight threads, each with a handle of its own, render and seek at the
// same time and get what one thread gets alone; and no handle touches the game's engine.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "player/CYmEngine.h"
#include "tests/player/library/LibraryTestSupport.h"

namespace kvadron::librarytest {
namespace {

constexpr int Threads = 8;

// Three seconds from the start, one second from the loop frame, two seconds from the middle.
std::vector<std::uint8_t> walk(const std::string& tune, const kvym_options& options) {
    const SongPtr song = openFile(tune, options);
    if (!song) {
        return {};
    }
    kvym_info info{};
    kvym_get_info(song.get(), &info);
    std::vector<std::uint8_t> out = libraryStream(song.get(), options, 3 * 44100, 1111);
    kvym_seek_frame(song.get(), info.loop_frame);
    const std::vector<std::uint8_t> atLoop = libraryStream(song.get(), options, 44100, 777);
    kvym_seek(song.get(), info.length / 2);
    const std::vector<std::uint8_t> middle = libraryStream(song.get(), options, 2 * 44100, 4096);
    out.insert(out.end(), atLoop.begin(), atLoop.end());
    out.insert(out.end(), middle.begin(), middle.end());
    return out;
}

TEST(LibraryThreads, EightHandlesOnEightThreadsGiveWhatOneGives) {
    const kvym_options options[] = {optionsFor(44100, 2, KVYM_SAMPLE_S16, true),
                                    optionsFor(44100, 1, KVYM_SAMPLE_F32, false)};
    const std::string tunes[] = {gameTune(), gameOverTune()};
    std::vector<std::uint8_t> alone[2];
    for (int k = 0; k < 2; ++k) {
        alone[k] = walk(tunes[k], options[k]);
        ASSERT_FALSE(alone[k].empty());
    }
    std::vector<std::vector<std::uint8_t>> results(Threads);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&, t] { results[t] = walk(tunes[t % 2], options[t % 2]); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int t = 0; t < Threads; ++t) {
        EXPECT_TRUE(results[t] == alone[t % 2]) << "thread " << t;
    }
}

// The game's engine stays the one the sound card's completions find, whatever handles come and
// go beside it.
TEST(LibraryThreads, HandlesLeaveTheGamesEngineActive) {
    CYmEngine game;
    ASSERT_EQ(ActiveEngine.load(), &game);
    {
        const SongPtr first = openFile(gameTune(), optionsFor(44100, 2, KVYM_SAMPLE_S16, true));
        const SongPtr second =
            openFile(gameOverTune(), optionsFor(48000, 1, KVYM_SAMPLE_F32, false));
        EXPECT_FALSE(walk(gameTune(), optionsFor(22050, 2, KVYM_SAMPLE_S16, false)).empty());
        EXPECT_EQ(ActiveEngine.load(), &game);
    }
    EXPECT_EQ(ActiveEngine.load(), &game);
}

} // namespace
} // namespace kvadron::librarytest
