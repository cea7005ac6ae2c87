// A sound device that fails while the engine plays through SDL: SDL's disk driver under a
// file-size limit stops writing as a full disk or a vanished card would. The engine must notice
// within about a buffer, end stopped and clean, and play again, afresh, at the next Play.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/audio/SdlWaveOut.h"
#include "player/CYmEngine.h"
#include "tests/support/FileBytes.h"
#include "tests/support/SongImages.h"
#include "tests/support/TempFolder.h"

namespace kvadron {
namespace {

using songtest::Frame;
using songtest::levelFrame;

// Less than a second of sound: 16-bit stereo at 44100 Hz.
constexpr rlim_t CardFileLimit = 128 * 1024;
constexpr std::size_t BytesPerSampleFrame = 4;

// A file-size limit for this process, with SIGXFSZ ignored so that a write past it fails
// instead of ending the program; both put back afterwards.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &Saved);
        SavedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = Saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &Saved);
        std::signal(SIGXFSZ, SavedHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit Saved{};
    void (*SavedHandler)(int) = SIG_DFL;
};

// Waits until the engine has stopped by itself; false after five seconds.
bool stopsByItself(const CYmEngine& engine) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (engine.Playing != 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::vector<std::uint8_t> withoutLeadingSilence(std::vector<std::uint8_t> bytes) {
    const auto sound = std::find_if(bytes.begin(), bytes.end(), [](auto b) { return b != 0; });
    const auto lead = (sound - bytes.begin()) / BytesPerSampleFrame * BytesPerSampleFrame;
    bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(lead));
    return bytes;
}

TEST(SdlDeviceLoss, IsNoticedAndTheNextPlayOpensTheDeviceAfresh) {
    const testing::TempFolder folder;
    const std::filesystem::path card = folder / "card.raw";
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", card.c_str(), 1);
    // Never silent, and different from frame to frame.
    std::vector<Frame> frames;
    for (int i = 0; i < 50; ++i) {
        frames.push_back(levelFrame(i % 3, static_cast<std::uint8_t>(1 + i % 15)));
    }
    std::vector<std::uint8_t> image = songtest::plainImage("YM3!", frames);
    const songtest::PackedSong tune(image);

    std::vector<std::uint8_t> played;
    {
        const FileSizeLimit limit(CardFileLimit);
        audio::SdlWaveOut device;
        CYmEngine engine(device);
        engine.SetLoop(true);
        ASSERT_TRUE(engine.LoadSong(tune.path()));
        for (int run = 1; run <= 2; ++run) {
            engine.Play();
            ASSERT_TRUE(stopsByItself(engine)) << "run " << run;
            // Waits for the stop that the completion thread began and finds nothing left to
            // stop or to report; only then are the device and the headers the window's to read.
            engine.Stop();
            EXPECT_EQ(engine.DeviceLost, 1) << "run " << run;
            EXPECT_EQ(engine.WaveDevice, nullptr) << "run " << run; // closed
            EXPECT_EQ(engine.Header1.dwUser, 1u);
            EXPECT_EQ(engine.Header2.dwUser, 1u);
        }
        played = testing::readByteVector(card); // the second run's file, begun anew
    }
    ::unsetenv("SDL_DISKAUDIOFILE");
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);

    ASSERT_GE(played.size(), CardFileLimit / 2);
    played = withoutLeadingSilence(played);
    CYmEngine reference;
    ASSERT_TRUE(songtest::startImage(reference, image));
    reference.SetLoop(true);
    const std::vector<std::int16_t> values = songtest::render(reference, CardFileLimit / 2);
    std::vector<std::uint8_t> rendered(values.size() * sizeof(std::int16_t));
    std::memcpy(rendered.data(), values.data(), rendered.size());
    rendered = withoutLeadingSilence(rendered);
    const std::size_t length = played.size() / BytesPerSampleFrame * BytesPerSampleFrame;
    ASSERT_GE(rendered.size(), length);
    EXPECT_TRUE(std::equal(played.begin(), played.begin() + static_cast<std::ptrdiff_t>(length),
                           rendered.begin()));
}

} // namespace
} // namespace kvadron
