// Nothing is allocated while music plays: every allocation of this program, on every thread,
// goes through the malloc below, which counts while a test has armed it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/audio/InstantWaveOut.h"
#include "platform/audio/ScriptedWaveOut.h"
#include "platform/audio/SdlWaveOut.h"
#include "player/CYmEngine.h"
#include "tests/support/SongImages.h"

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace {

std::atomic<bool> Armed{false};
std::atomic<std::uint64_t> Allocations{0};

void countAllocation() {
    if (Armed.load(std::memory_order_relaxed)) {
        Allocations.fetch_add(1, std::memory_order_relaxed);
    }
}

} // namespace

// glibc's own allocator does the work; operator new and SDL_malloc end up here too.
extern "C" {
void* malloc(std::size_t size) {
    countAllocation();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    countAllocation();
    return __libc_calloc(count, size);
}
void* realloc(void* block, std::size_t size) {
    countAllocation();
    return __libc_realloc(block, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    countAllocation();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** block, std::size_t alignment, std::size_t size) {
    countAllocation();
    *block = __libc_memalign(alignment, size);
    return *block != nullptr ? 0 : ENOMEM;
}
}

namespace kvadron {
namespace {

using songtest::Frame;
using songtest::levelFrame;

// Counts the allocations that `action` makes on any thread.
template <typename Action> std::uint64_t allocationsDuring(Action&& action) {
    Allocations = 0;
    Armed = true;
    action();
    Armed = false;
    return Allocations;
}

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
