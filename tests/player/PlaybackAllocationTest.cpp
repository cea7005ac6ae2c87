// Nothing is allocated while music plays: every allocation of this program, on every thread,
// is counted while a test has armed the counting allocator.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/audio/InstantWaveOut.h"
#include "platform/audio/ScriptedWaveOut.h"
#include "platform/audio/SdlWaveOut.h"
#include "player/CYmEngine.h"
#include "tests/support/CountingAllocator.h"
#include "tests/support/SongImages.h"

namespace kvadron {
namespace {

using songtest::Frame;
using songtest::levelFrame;

using testing::allocationsDuring;

class PlaybackAllocationTest : public ::testing::Test {
protected:
    void load(CYmEngine& engine) {
        engine.SetLoop(true);
        ASSERT_TRUE(songtest::startImage(engine, Image));
    }

    // A second of varied sound, so that the writers take all their paths.
    std::vector<std::uint8_t> Image = [] {
        std::vector<Frame> frames;
        for (int i = 0; i < 50; ++i) {
            Frame frame = levelFrame(i % 3, static_cast<std::uint8_t>(i % 16));
            frame[0] = static_cast<std::uint8_t>(40 + i);
            frame[6] = static_cast<std::uint8_t>(i % 32);
            frame[7] = static_cast<std::uint8_t>(0x38 - (i % 8));
            frame[11] = 200;
            frame[13] = static_cast<std::uint8_t>(i % 16);
            frames.push_back(frame);
        }
        return songtest::plainImage("YM3!", frames);
    }();
};

TEST_F(PlaybackAllocationTest, PlayRefillsAndStopAllocateNothingOnTheScriptedDevice) {
    audio::ScriptedWaveOut device;
    CYmEngine engine(device);
    load(engine);
    const auto allocations = allocationsDuring([&] {
        engine.Play();
        for (int i = 0; i < 30; ++i) { // eleven seconds of music
            ASSERT_TRUE(device.completeNext());
        }
        engine.Stop();
    });
    EXPECT_EQ(allocations, 0u);
}

TEST_F(PlaybackAllocationTest, PlayRefillsAndStopAllocateNothingOnTheInstantDevice) {
    audio::InstantWaveOut device;
    CYmEngine engine(device);
    load(engine);
    const auto allocations = allocationsDuring([&] {
        engine.Play();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        engine.Stop();
    });
    EXPECT_EQ(allocations, 0u);
}

// SDL allocates its device when the first Play opens it; from then on, through later tunes,
// nothing is allocated.
TEST_F(PlaybackAllocationTest, StreamingToTheSoundCardAllocatesNothingOnceTheDeviceIsOpen) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    audio::SdlWaveOut device;
    CYmEngine engine(device);
    load(engine);
    engine.Play();
    ASSERT_EQ(engine.Playing, 1);
    const auto allocations = allocationsDuring([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        engine.Stop();
        engine.Play();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        engine.Stop();
    });
    EXPECT_EQ(allocations, 0u);
}

} // namespace
} // namespace kvadron
