// ymtool play as a user runs it, without a sound card: SDL's disk driver writes what the
// device was given to a file, which must hold the samples that ymtool render writes for the
// same song, after the silence SDL plays before the first buffer arrives.
#include "tests/support/FileBytes.h"
#include "tests/support/SongImages.h"
#include "tests/support/TempFolder.h"
#include "tests/support/YmtoolProcess.h"
#include "tests/tools/ymtool/PseudoTerminal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace kvadron::testing {
namespace {

// Stereo, 16 bits, 44100 samples a second: the format both commands use by default.
constexpr std::size_t BytesPerSecond = 44100 * 4;

// The played file against the rendered bytes, each without its leading zeros: the song may
// start with zero samples of its own, so both lose them.
struct Alignment {
    std::size_t RenderedSound = 0; // rendered bytes from the first non-zero one
    std::size_t Same = 0;          // bytes both have alike from there
    bool SilentAfter = false;      // the played file holds only zeros after those
};

Alignment align(const std::vector<std::uint8_t>& played,
                const std::vector<std::uint8_t>& rendered) {
    const auto isSound = [](std::uint8_t byte) { return byte != 0; };
    const auto playedSound = std::find_if(played.begin(), played.end(), isSound);
    const auto renderedSound = std::find_if(rendered.begin(), rendered.end(), isSound);
    const auto [playedApart, renderedApart] =
        std::mismatch(playedSound, played.end(), renderedSound, rendered.end());
    Alignment alignment;
    alignment.RenderedSound = static_cast<std::size_t>(rendered.end() - renderedSound);
    alignment.Same = static_cast<std::size_t>(playedApart - playedSound);
    alignment.SilentAfter = std::none_of(playedApart, played.end(), isSound);
    return alignment;
}

class YmtoolPlay : public ::testing::Test {
protected:
    static constexpr int SongFrames = 50; // one second

    void SetUp() override {
        if (!std::filesystem::exists(ymtoolPath())) {
            GTEST_SKIP() << "ymtool is not built next to the tests";
        }
    }

    Environment diskDevice() const {
        return {{"SDL_AUDIODRIVER", "disk"},
                {"SDL_DISKAUDIOFILE", (Scratch / "played.raw").string()}};
    }

    std::vector<std::uint8_t> rendered(const std::vector<std::string>& options) const {
        std::vector<std::string> args{"render", Song.path(), "-", "--raw"};
        args.insert(args.end(), options.begin(), options.end());
        EXPECT_EQ(runYmtool(args, {}, Scratch / "rendered.raw", Scratch / "render.err"), 0);
        return readByteVector(Scratch / "rendered.raw");
    }

    TempFolder Scratch;
    songtest::PackedSong Song{songtest::toneSweepImage(SongFrames)};
    std::string Output = (Scratch / "play.out").string();
    std::string Errors = (Scratch / "play.err").string();
};

TEST_F(YmtoolPlay, PlaysTheSongToItsEndAsRenderWritesItAndSaysSoInPlainLines) {
    ASSERT_EQ(runYmtool({"play", Song.path()}, diskDevice(), Output, Errors), 0)
        << readBytes(Errors);

    const Alignment alignment = align(readByteVector(Scratch / "played.raw"), rendered({}));
    EXPECT_GT(alignment.RenderedSound, 0u);
    EXPECT_EQ(alignment.Same, alignment.RenderedSound);
    EXPECT_TRUE(alignment.SilentAfter);
    // The song has no name, so its file names it; off a terminal nothing is redrawn.
    EXPECT_EQ(readBytes(Output), "playing " + Song.path() + "\nended at 00:01\n");
}

TEST_F(YmtoolPlay, LoopsUntilSigtermThenStopsCleanly) {
    {
        const UniqueFd out = openForWriting(Output);
        const UniqueFd err = openForWriting(Errors);
        YmtoolProcess player({"play", Song.path(), "--loop"}, diskDevice(), out.get(), err.get());
        ASSERT_TRUE(waitForText(Output, "playing "));
        // Long enough to pass the song's end at least once.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        player.signal(SIGTERM);
        ASSERT_EQ(player.wait(), 0) << readBytes(Errors);
    }

    const Alignment alignment =
        align(readByteVector(Scratch / "played.raw"), rendered({"--loop", "--seconds", "30"}));
    EXPECT_GT(alignment.Same, BytesPerSecond * SongFrames / 50);
    EXPECT_LT(alignment.Same, alignment.RenderedSound);
    EXPECT_TRUE(alignment.SilentAfter);
    const std::string shown = readBytes(Output);
    EXPECT_TRUE(shown.starts_with("playing " + Song.path() + "\nstopped at 00:0")) << shown;
    EXPECT_EQ(shown.find('\r'), std::string::npos) << shown;
}

// The time it tells is the song's, as far as the device has taken it, not the wall clock's: SDL's
// disk driver, told to wait 5 ms between buffers of 46 ms, plays some nine times faster than
// real time.
TEST_F(YmtoolPlay, TellsThePositionTheDeviceReachedNotTheTimeItTook) {
    Environment fastDevice = diskDevice();
    fastDevice.emplace_back("SDL_DISKAUDIODELAY", "5");
    const std::filesystem::path played = Scratch / "played.raw";
    {
        const UniqueFd out = openForWriting(Output);
        const UniqueFd err = openForWriting(Errors);
        YmtoolProcess player({"play", Song.path(), "--loop"}, fastDevice, out.get(), err.get());
        ASSERT_TRUE(waitUntil([&] {
            std::error_code unknown;
            return std::filesystem::file_size(played, unknown) > 4 * BytesPerSecond && !unknown;
        }));
        player.signal(SIGTERM);
        ASSERT_EQ(player.wait(), 0) << readBytes(Errors);
    }
    // What the device got between the silence before the first buffer and the one after the stop.
    const std::vector<std::uint8_t> bytes = readByteVector(played);
    const auto isSound = [](std::uint8_t byte) { return byte != 0; };
    const auto first = std::find_if(bytes.begin(), bytes.end(), isSound);
    const auto last = std::find_if(bytes.rbegin(), bytes.rend(), isSound).base();
    ASSERT_LT(first, last);
    const auto seconds = static_cast<std::size_t>(last - first) / BytesPerSecond;
    ASSERT_GE(seconds, 4u);
    const auto twoDigits = [](std::size_t n) {
        std::string text = std::to_string(n);
        return text.size() < 2 ? "0" + text : text;
    };
    const std::string shown = twoDigits(seconds / 60) + ":" + twoDigits(seconds % 60);
    EXPECT_EQ(readBytes(Output), "playing " + Song.path() + "\nstopped at " + shown + "\n");
}

TEST_F(YmtoolPlay, OnATerminalRedrawsOneCounterLineAndEndsItOnCtrlC) {
    PseudoTerminal terminal;
    const UniqueFd err = openForWriting(Errors);
    YmtoolProcess player({"play", Song.path(), "--loop"}, {{"SDL_AUDIODRIVER", "dummy"}},
                         terminal.childSide(), err.get());
    terminal.closeChildSide();
    std::string shown;
    while (shown.find(" loop") == std::string::npos) {
        const std::string more = terminal.readAvailable(10'000);
        if (more.empty()) {
            break;
        }
        shown += more;
    }
    player.signal(SIGINT);
    EXPECT_EQ(player.wait(), 130) << readBytes(Errors);
    shown += terminal.readAvailable(1'000);

    EXPECT_TRUE(shown.starts_with("playing " + Song.path() + "\n\r00:00 / 00:01 loop\x1b[K"))
        << shown;
    // The last counter stays; the cursor is left on a fresh line.
    EXPECT_TRUE(shown.ends_with(" / 00:01 loop\x1b[K\n")) << shown;
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 2) << shown;
}

TEST_F(YmtoolPlay, WithoutADeviceSaysWhichStepFailedInOneLine) {
    // No sound library may add lines of its own: ALSA's would come while SDL probes it.
    struct NoDevice {
        const char* Driver;
        const char* Named; // what the line quotes of SDL's reason
    };
    for (const NoDevice& none : {NoDevice{"no-such-driver", "no-such-driver"},
                                 NoDevice{"alsa", "ALSA"}, NoDevice{"pulseaudio", "PulseAudio"}}) {
        const Environment environment{{"SDL_AUDIODRIVER", none.Driver},
                                      {"ALSA_CARD", "kvadron-no-such-card"},
                                      {"PULSE_SERVER", "unix:/nonexistent/kvadron-no-server"}};
        EXPECT_EQ(runYmtool({"play", Song.path()}, environment, Output, Errors), 1);
        const std::string said = readBytes(Errors);
        EXPECT_TRUE(said.starts_with("ymtool play: " + Song.path() + ": [WaveOutOpen] ")) << said;
        EXPECT_NE(said.find(none.Named), std::string::npos) << said;
        EXPECT_EQ(said.find('\r'), std::string::npos) << said;
        EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
        EXPECT_EQ(readBytes(Output), "");
    }
}

TEST_F(YmtoolPlay, ADeviceLostWhilePlayingEndsItWithOneLineAndStatus1) {
    // SDL's disk driver stops as a full disk makes it: the file cannot grow past the limit.
    ChildSetup fullDisk;
    fullDisk.FileSizeLimit = 64 * 1024;
    fullDisk.IgnoreFileSizeSignal = true;
    EXPECT_EQ(runYmtool({"play", Song.path(), "--loop"}, diskDevice(), Output, Errors, fullDisk),
              1);
    // SDL's disk driver announces itself in lines of its own; all the rest is ours.
    std::string ours;
    std::istringstream said(readBytes(Errors));
    for (std::string line; std::getline(said, line);) {
        if (!line.starts_with("CRITICAL: ")) {
            ours += line + "\n";
        }
    }
    EXPECT_EQ(ours,
              "ymtool play: " + Song.path() + ": the sound device stopped working while playing\n");
    const std::string shown = readBytes(Output);
    EXPECT_TRUE(shown.starts_with("playing " + Song.path() + "\nstopped at 00:0")) << shown;
}

TEST_F(YmtoolPlay, RefusesWhatRenderRefusesAndBadArguments) {
    const std::string text = (Scratch / "text.txt").string();
    writeBytes(text, std::string("not a song\n"));
    const std::string missing = (Scratch / "missing.ym").string();
    // A device that cannot open: a refusal must come before the device is touched.
    const Environment noDevice{{"SDL_AUDIODRIVER", "no-such-driver"}};
    for (const std::string& file : {missing, text}) {
        ASSERT_EQ(runYmtool({"play", file}, noDevice, Output, Errors), 1) << file;
        const std::string said = readBytes(Errors);
        ASSERT_EQ(runYmtool({"render", file, "-"}, {}, Output, Errors), 1) << file;
        EXPECT_EQ(said, "ymtool play: " + readBytes(Errors).substr(sizeof("ymtool render: ") - 1))
            << file;
    }

    struct BadCall {
        std::vector<std::string> Args;
        std::string Says;
    };
    const std::string usage = "\nusage: ymtool play SONG [--loop]\n(see ymtool play --help)\n";
    const std::vector<BadCall> calls{
        {{"play"}, "ymtool play: missing SONG" + usage},
        {{"play", Song.path(), Song.path()},
         "ymtool play: too many arguments ('" + Song.path() +
             "' is one more than the command takes)" + usage},
        {{"play", Song.path(), "--lop"}, "ymtool play: unknown option '--lop'" + usage},
    };
    for (const BadCall& call : calls) {
        EXPECT_EQ(runYmtool(call.Args, noDevice, Output, Errors), 2) << call.Says;
        EXPECT_EQ(readBytes(Errors), call.Says);
    }
}

} // namespace
} // namespace kvadron::testing
