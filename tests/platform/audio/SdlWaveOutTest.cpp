// What only the SDL device does: the bytes reach SDL's output as they were queued (the disk
// driver writes them to a file), and a missing driver is reported with SDL's own reason.
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <csignal>
#include <unistd.h>

#include <gtest/gtest.h>

#include "WaveOutTestSupport.h"
#include "platform/audio/SdlWaveOut.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

namespace kvadron::audio {
namespace {

using testing::ClientBuffer;
using testing::pcm;
using testing::Recorder;

constexpr std::uint32_t HeaderBytes = sizeof(WAVEHDR);

// Never zero and never 0x80, so that no byte of it looks like silence.
std::vector<std::uint8_t> recognisable(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>(1 + i % 120);
    }
    return bytes;
}

std::string errorText(WaveOut& layer, MMRESULT result) {
    std::array<char, MAXERRORLENGTH> text{};
    layer.GetErrorText(result, text.data(), MAXERRORLENGTH);
    return text.data();
}

struct SilenceCase {
    PCMWAVEFORMAT Format;
    std::uint8_t Silence;
};

class SdlDiskOutput : public ::testing::TestWithParam<SilenceCase> {};

TEST_P(SdlDiskOutput, WritesTheQueuedBytesInOrderBetweenSilences) {
    const kvadron::testing::TempFolder folder;
    const std::filesystem::path output = folder / "sdl-disk.raw";
    testing::useSdlDriver("disk");
    ::setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    const std::vector<std::uint8_t> played = recognisable(3000);
    {
        Recorder recorder;
        SdlWaveOut layer;
        HWAVEOUT device = nullptr;
        ASSERT_EQ(testing::openRecorded(layer, device, recorder, GetParam().Format),
                  MMSYSERR_NOERROR);
        ClientBuffer first(std::vector<std::uint8_t>(played.begin(), played.begin() + 1000));
        ClientBuffer second(std::vector<std::uint8_t>(played.begin() + 1000, played.end()));
        for (ClientBuffer* buffer : {&first, &second}) {
            ASSERT_EQ(layer.PrepareHeader(device, &buffer->Header, HeaderBytes), MMSYSERR_NOERROR);
            ASSERT_EQ(layer.Write(device, &buffer->Header, HeaderBytes), MMSYSERR_NOERROR);
        }
        ASSERT_TRUE(recorder.waitForDone(2));
        EXPECT_EQ(layer.UnprepareHeader(device, &first.Header, HeaderBytes), MMSYSERR_NOERROR);
        EXPECT_EQ(layer.UnprepareHeader(device, &second.Header, HeaderBytes), MMSYSERR_NOERROR);
        ASSERT_EQ(layer.Close(device), MMSYSERR_NOERROR);
    }
    ::unsetenv("SDL_DISKAUDIOFILE");

    const std::vector<std::uint8_t> file = kvadron::testing::readByteVector(output);
    const std::uint8_t silence = GetParam().Silence;
    const auto start = std::find_if(file.begin(), file.end(),
                                    [silence](std::uint8_t byte) { return byte != silence; });
    ASSERT_GE(file.end() - start, static_cast<std::ptrdiff_t>(played.size()));
    EXPECT_TRUE(std::equal(played.begin(), played.end(), start));
    EXPECT_TRUE(std::all_of(start + static_cast<std::ptrdiff_t>(played.size()), file.end(),
                            [silence](std::uint8_t byte) { return byte == silence; }));
}

INSTANTIATE_TEST_SUITE_P(Formats, SdlDiskOutput,
                         ::testing::Values(SilenceCase{pcm(2, 16, 48000), 0x00},
                                           SilenceCase{pcm(1, 8, 22050), 0x80}));

TEST(SdlWaveOut, WithoutAWorkingDriverOpenFailsNamingSdlsReason) {
    testing::useSdlDriver("no-such-driver");
    Recorder recorder;
    SdlWaveOut layer;
    HWAVEOUT device = nullptr;
    EXPECT_EQ(testing::openRecorded(layer, device, recorder), MMSYSERR_NODRIVER);
    EXPECT_EQ(device, nullptr);
    EXPECT_TRUE(recorder.messages().empty());
    EXPECT_EQ(errorText(layer, MMSYSERR_NODRIVER),
              "There is no sound device: no audio driver could be started (SDL: Audio target "
              "'no-such-driver' not available).");

    // A driver that appears later is found by the next Open.
    testing::useSdlDriver("dummy");
    ASSERT_EQ(testing::openRecorded(layer, device, recorder), MMSYSERR_NOERROR);
    EXPECT_EQ(layer.Close(device), MMSYSERR_NOERROR);
}

struct NoSdlCase {
    const char* Library;
    const char* Cause; // how the reason starts
};

class WithoutSdl : public ::testing::TestWithParam<NoSdlCase> {};

// SDL2 is loaded by the first Open: without it (or with a library that is not SDL2 under its
// name) the Open fails as on a machine without a driver, in one line that says why.
TEST_P(WithoutSdl, OpenFailsSayingWhy) {
    SdlSink sink(GetParam().Library);
    StreamingWaveOut layer(sink);
    Recorder recorder;
    HWAVEOUT device = nullptr;
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(testing::openRecorded(layer, device, recorder), MMSYSERR_NODRIVER);
        EXPECT_EQ(device, nullptr);
        EXPECT_TRUE(recorder.messages().empty());
        const std::string text = errorText(layer, MMSYSERR_NODRIVER);
        const std::string expected =
            std::string("There is no sound device: no audio driver could be started (") +
            GetParam().Cause;
        EXPECT_TRUE(text.starts_with(expected)) << text;
        EXPECT_EQ(text.find('\n'), std::string::npos) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, WithoutSdl,
    ::testing::Values(NoSdlCase{"libkvadron-no-such-sdl.so.0",
                                "SDL2 is not installed: libkvadron-no-such-sdl.so.0: cannot open "
                                "shared object file"},
                      NoSdlCase{"libc.so.6", "SDL2 has no SDL_GetError: "}));

TEST(SdlWaveOut, AfterADeviceFailsToOpenTheNextOpenLooksForDriversAgain) {
    // The disk driver starts, but its device cannot open a file in a missing folder.
    testing::useSdlDriver("disk");
    ::setenv("SDL_DISKAUDIOFILE", "/nonexistent-folder/kvadron.raw", 1);
    Recorder recorder;
    SdlWaveOut layer;
    HWAVEOUT device = nullptr;
    EXPECT_EQ(testing::openRecorded(layer, device, recorder), MMSYSERR_NODRIVER);
    const std::string text = errorText(layer, MMSYSERR_NODRIVER);
    EXPECT_NE(text.find("(SDL: "), std::string::npos) << text;
    EXPECT_NE(text.find("kvadron.raw"), std::string::npos) << text;

    // Still the disk driver if SDL's audio had been kept: that Open would fail again.
    testing::useSdlDriver("dummy");
    EXPECT_EQ(testing::openRecorded(layer, device, recorder), MMSYSERR_NOERROR);
    EXPECT_EQ(layer.Close(device), MMSYSERR_NOERROR);
    ::unsetenv("SDL_DISKAUDIOFILE");
}

TEST(SdlWaveOut, OpeningLeavesTheProgramsSignalsAlone) {
    testing::useSdlDriver("dummy");
    Recorder recorder;
    SdlWaveOut layer;
    HWAVEOUT device = nullptr;
    ASSERT_EQ(testing::openRecorded(layer, device, recorder), MMSYSERR_NOERROR);
    // Ctrl+C and a plain kill still end a program that plays music.
    for (const int signal : {SIGINT, SIGTERM}) {
        struct sigaction action {};
        ASSERT_EQ(sigaction(signal, nullptr, &action), 0);
        EXPECT_EQ(action.sa_handler, SIG_DFL) << signal;
    }
    EXPECT_EQ(layer.Close(device), MMSYSERR_NOERROR);
}

} // namespace
} // namespace kvadron::audio
