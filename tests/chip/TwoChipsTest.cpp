// Two chips are independent: rendered on two threads at once they give the same samples,
// since each has its own noise and nothing is shared.
#include <cstdint>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ChipTestSupport.h"
#include "chip/CYmGlobals.h"

namespace kvadron {
namespace {

// Plays 100 frames into one chip and returns their samples joined in order. The chip, its buffer
// and the result are locals of the call, so calls may overlap on different threads.
std::vector<std::int16_t> renderBusySong() {
    std::vector<std::int16_t> buffer(2 * 1000);
    std::vector<std::int16_t> song;
    ChipState chip;
    test::prepareChip(chip, buffer);
    for (int frame = 0; frame < 100; ++frame) {
        chip.ChipRegs[0] = static_cast<std::uint8_t>(100 + frame);
        chip.ChipRegs[2] = static_cast<std::uint8_t>(3 * frame);
        chip.ChipRegs[4] = 77;
        chip.ChipRegs[6] = static_cast<std::uint8_t>(frame % 32);
        // The low three bits run through 0x30 to 0x37 and repeat after eight frames.
        chip.SetMixer(static_cast<std::uint8_t>(0x30 ^ (frame & 7)));
        chip.SetVolumeA(15);
        chip.SetVolumeB(static_cast<std::uint8_t>(frame % 16));
        chip.SetVolumeC(0x10);
        chip.ChipRegs[11] = 30;
        if (frame % 10 == 0) {
            // Frames 0, 10, ... 90 set shapes 6 to 15.
            chip.SetEnvShape(static_cast<std::uint8_t>(frame / 10 + 6));
        }
        // Starts the count again, so the copy below takes this frame's samples and not earlier
        // ones.
        chip.OutCount = 0;
        runFrameUnits(chip, 5000);
        song.insert(song.end(), buffer.begin(), buffer.begin() + chip.OutCount);
    }
    return song;
}

TEST(TwoChips, RenderTheSameSongAlikeOnTwoThreads) {
    std::vector<std::int16_t> first;
    std::vector<std::int16_t> second;
    std::thread one([&] { first = renderBusySong(); });
    std::thread two([&] { second = renderBusySong(); });
    one.join();
    two.join();
    // Two empty results would also be equal, so this first demands more than 176200 samples.
    EXPECT_GT(first.size(), 100u * 2 * 881);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, renderBusySong());
}

} // namespace
} // namespace kvadron
