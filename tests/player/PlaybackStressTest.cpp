// Thousands of Play, Stop and LoadSong calls while the device's thread refills and stops at
// songs' ends: run under ThreadSanitizer, this shows the window thread and the completion
// thread never touch the same state unguarded, and that neither waits on the other forever.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/audio/InstantWaveOut.h"
#include "platform/audio/SdlWaveOut.h"
#include "player/CYmEngine.h"
#include "tests/support/SongImages.h"

namespace kvadron {
namespace {

using songtest::Frame;
using songtest::levelFrame;

// Cycles per device; KVADRON_STRESS_CYCLES overrides, for long runs by hand.
int cycles(int byDefault) {
    const char* text = std::getenv("KVADRON_STRESS_CYCLES");
    return text != nullptr ? std::atoi(text) : byDefault;
}

struct StressCase {
    const char* Name;
    int Cycles;
    std::unique_ptr<audio::WaveOut> (*MakeDevice)();
};

class PlaybackStressTest : public ::testing::TestWithParam<StressCase> {
protected:
    // A song shorter than one buffer, so that a non-looping play ends (and the device's thread
    // stops the engine) while the window thread is busy with the same engine.
    songtest::PackedSong Short{
        songtest::plainImage("YM3!", std::vector<Frame>(3, levelFrame(0, 9)))};
    songtest::PackedSong Longer{
        songtest::plainImage("YM2!", std::vector<Frame>(60, levelFrame(2, 14)))};
};

TEST_P(PlaybackStressTest, PlayStopAndLoadSongRaceTheDevicesThread) {
    const StressCase& stress = GetParam();
    const auto device = stress.MakeDevice();
    CYmEngine engine(*device);
    int played = 0;
    for (int cycle = 0; cycle < cycles(stress.Cycles); ++cycle) {
        engine.SetLoop(cycle % 3 == 0);
        ASSERT_TRUE(engine.LoadSong(cycle % 2 == 0 ? Short.path() : Longer.path()));
        engine.Play();
        played += engine.Playing;
        switch (cycle % 4) {
        case 0:
            engine.Stop();
            break;
        case 1:
            break; // the next LoadSong stops it
        case 2:
            engine.Play(); // playing (or already ended): nothing happens
            engine.Stop();
            break;
        default:
            engine.Stop();
            engine.Stop();
            break;
        }
    }
    engine.Stop();
    EXPECT_EQ(engine.Playing, 0);
    EXPECT_GT(played, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, PlaybackStressTest,
    ::testing::Values(StressCase{"Instant", 3000,
                                 []() -> std::unique_ptr<audio::WaveOut> {
                                     return std::make_unique<audio::InstantWaveOut>();
                                 }},
                      StressCase{"SdlDummy", 2000,
                                 []() -> std::unique_ptr<audio::WaveOut> {
                                     setenv("SDL_AUDIODRIVER", "dummy", 1);
                                     return std::make_unique<audio::SdlWaveOut>();
                                 }}),
    [](const auto& param) { return std::string(param.param.Name); });

} // namespace
} // namespace kvadron
