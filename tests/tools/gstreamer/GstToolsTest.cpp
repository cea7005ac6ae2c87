// The plugin as people meet it: through GStreamer's own tools (gst-inspect-1.0, gst-typefind-1.0,
// gst-launch-1.0, gst-discoverer-1.0, gst-play-1.0), with the plugin found in the build by
// GST_PLUGIN_PATH and a registry of the tests' own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/YmtoolProcess.h"
#include "tests/tools/gstreamer/GstTestSongs.h"
#include "tests/tools/gstreamer/GstTools.h"

namespace kvadron::gsttest {
namespace {

using kvadron::testing::readBytes;
using kvadron::testing::TempFolder;
using ::testing::HasSubstr;
using ::testing::Not;

class GstToolsTest : public ::testing::Test {
protected:
    // One registry for the whole suite: GStreamer builds it on the first tool's run.
    static void SetUpTestSuite() { Registry = std::make_unique<TempFolder>(); }
    static void TearDownTestSuite() { Registry.reset(); }

    static ToolRun run(const std::string& tool, const std::vector<std::string>& args,
                       const Environment& more = {}) {
        Environment environment = gstEnvironment(*Registry / "registry.bin");
        environment.insert(environment.end(), more.begin(), more.end());
        return runTool(tool, args, environment);
    }

    // gst-launch-1.0 -q with the pipeline's words.
    static ToolRun launch(const std::vector<std::string>& pipeline) {
        std::vector<std::string> args{"-q"};
        args.insert(args.end(), pipeline.begin(), pipeline.end());
        return run("gst-launch-1.0", args);
    }

    // ymtool render --raw SONG OUT with `options`: the library's samples.
    std::string libraryRender(const std::filesystem::path& song,
                              const std::vector<std::string>& options) const {
        std::vector<std::string> args{"render", "--raw", song.string(), (Folder / "ymtool.raw")};
        args.insert(args.end(), options.begin(), options.end());
        const int status =
            kvadron::testing::runYmtool(args, {}, Folder / "ymtool.out", Folder / "ymtool.err");
        EXPECT_EQ(status, 0) << readBytes(Folder / "ymtool.err");
        return readBytes(Folder / "ymtool.raw");
    }

    static std::unique_ptr<TempFolder> Registry;
    TempFolder Folder;
};

std::unique_ptr<TempFolder> GstToolsTest::Registry;

TEST_F(GstToolsTest, InspectListsTheDecoderAndTheTypefinder) {
    const ToolRun plugin = run("gst-inspect-1.0", {"kvadronym"});
    ASSERT_EQ(plugin.Status, 0) << plugin.Output << plugin.Errors;
    EXPECT_THAT(plugin.Output, HasSubstr("ymdec: YM chiptune decoder"));
    EXPECT_THAT(plugin.Output, HasSubstr("audio/x-ym: ym"));
    EXPECT_THAT(plugin.Output, HasSubstr("1 typefinders"));

    const ToolRun element = run("gst-inspect-1.0", {"ymdec"});
    ASSERT_EQ(element.Status, 0) << element.Output << element.Errors;
    EXPECT_THAT(element.Output, HasSubstr("primary (256)"));
    EXPECT_THAT(element.Output, HasSubstr("num-loops"));
    EXPECT_THAT(element.Output, HasSubstr("audio/x-ym"));
    EXPECT_THAT(element.Output, HasSubstr("S16LE"));
    EXPECT_THAT(element.Output, HasSubstr("F32LE"));
}

TEST_F(GstToolsTest, TypefindKnowsEverySongPackedOrNotAndNoOtherArchive) {
    std::vector<std::filesystem::path> songs{gameTune(), gameOverTune()};
    for (const NamedFile& song : songsOfEveryKind()) {
        songs.push_back(Folder.write(song.Name, song.Bytes));
    }
    // The game tune unpacked, under a name that says nothing.
    ASSERT_EQ(kvadron::testing::runYmtool({"unpack", gameTune().string(), Folder / "tune.bin"}, {},
                                          Folder / "unpack.out", Folder / "unpack.err"),
              0);
    songs.push_back(Folder / "tune.bin");
    const std::filesystem::path notes = Folder.write("notes.lzh", textArchive());

    std::vector<std::string> args;
    for (const auto& song : songs) {
        args.push_back(song.string());
    }
    args.push_back(notes.string());
    const ToolRun found = run("gst-typefind-1.0", args);
    for (const auto& song : songs) {
        EXPECT_THAT(found.Output, HasSubstr(song.string() + " - audio/x-ym\n"));
    }
    EXPECT_THAT(found.Output, Not(HasSubstr(notes.string() + " - audio/x-ym")));
    EXPECT_THAT(found.Output + found.Errors, HasSubstr(notes.string() + " - FAILED"));
}

struct OutputCase {
    const char* Name;
    std::vector<std::string> Caps; // pipeline words between decodebin and filesink
    std::vector<std::string> RenderOptions;
};

class GstDecodeTest : public GstToolsTest, public ::testing::WithParamInterface<OutputCase> {};

// Every sample the library gives, nothing before or after them, in what downstream asked for:
// directly when the caps follow decodebin, through audioconvert when it stands between.
TEST_P(GstDecodeTest, DecodebinGivesTheLibrarysSamples) {
    const OutputCase& output = GetParam();
    std::vector<std::string> pipeline{"filesrc", "location=" + gameTune().string(), "!",
                                      "decodebin", "!"};
    pipeline.insert(pipeline.end(), output.Caps.begin(), output.Caps.end());
    pipeline.insert(pipeline.end(), {"!", "filesink", "location=" + (Folder / "gst.raw").string()});
    const ToolRun decoded = launch(pipeline);
    ASSERT_EQ(decoded.Status, 0) << decoded.Output << decoded.Errors;
    const std::string gst = readBytes(Folder / "gst.raw");
    const std::string library = libraryRender(gameTune(), output.RenderOptions);
    ASSERT_FALSE(library.empty());
    EXPECT_EQ(gst.size(), library.size());
    EXPECT_TRUE(gst == library);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, GstDecodeTest,
    ::testing::Values(
        OutputCase{"S16_44100_stereo",
                   {"audioconvert", "!", "audio/x-raw,format=S16LE,rate=44100,channels=2"},
                   {}},
        OutputCase{
            "F32_48000", {"audio/x-raw,format=F32LE,rate=48000"}, {"--float", "--rate", "48000"}},
        OutputCase{"F32_48000_through_audioconvert",
                   {"audioconvert", "!", "audio/x-raw,format=F32LE,rate=48000"},
                   {"--float", "--rate", "48000"}},
        OutputCase{"S16_22050_mono",
                   {"audio/x-raw,format=S16LE,rate=22050,channels=1"},
                   {"--mono", "--rate", "22050"}}),
    [](const ::testing::TestParamInfo<OutputCase>& tested) {
        return std::string(tested.param.Name);
    });

// Each kind through the typefinder and decodebin, as the library renders it.
TEST_F(GstToolsTest, EveryKindDecodesAsTheLibraryRendersIt) {
    for (const NamedFile& song : songsOfEveryKind()) {
        SCOPED_TRACE(song.Name);
        const std::filesystem::path path = Folder.write(song.Name, song.Bytes);
        const ToolRun decoded =
            launch({"filesrc", "location=" + path.string(), "!", "decodebin", "!", "filesink",
                    "location=" + (Folder / "gst.raw").string()});
        ASSERT_EQ(decoded.Status, 0) << decoded.Output << decoded.Errors;
        const std::string library = libraryRender(path, {});
        ASSERT_FALSE(library.empty());
        EXPECT_TRUE(readBytes(Folder / "gst.raw") == library);
    }
}

TEST_F(GstToolsTest, DiscovererShowsDurationTitleAuthorAndKind) {
    const ToolRun found = run("gst-discoverer-1.0", {"--verbose", gameTune().string()});
    ASSERT_EQ(found.Status, 0) << found.Output << found.Errors;
    // 3,360 frames of 20 ms; the samples of one pass at 44,100 Hz end within a frame of it.
    EXPECT_THAT(found.Output, HasSubstr("Duration: 0:01:07.2"));
    EXPECT_THAT(found.Output, HasSubstr("title: Коробка"));
    EXPECT_THAT(found.Output, HasSubstr("artist: Квадрон"));
    EXPECT_THAT(found.Output, HasSubstr("audio codec: YM6!"));
    EXPECT_THAT(found.Output, HasSubstr("Seekable: yes"));
}

TEST_F(GstToolsTest, PlaybinAndGstPlayPlayASongToItsEnd) {
    const std::string uri = fileUri(gameOverTune());
    const ToolRun played =
        run("gst-launch-1.0",
            {"playbin", "uri=" + uri, "audio-sink=fakesink sync=false", "video-sink=fakesink"});
    EXPECT_EQ(played.Status, 0) << played.Output << played.Errors;
    EXPECT_THAT(played.Output, HasSubstr("Got EOS from element \"playbin0\""));

    const ToolRun player =
        run("gst-play-1.0",
            {"--no-interactive", "--audiosink=fakesink sync=false", gameOverTune().string()});
    EXPECT_EQ(player.Status, 0);
    EXPECT_THAT(player.Output, HasSubstr("Reached end of play list."));
    EXPECT_THAT(player.Output + player.Errors, Not(HasSubstr("ERROR")));
}

// A damaged file gives an error and an orderly exit, no crash and no hang: gst-discoverer-1.0
// reports it, in the library's words where the typefinder hands the file to ymdec (a song by its
// magic), and gst-play-1.0 goes on to the end of its list. Both draw the pipeline as it fails
// (GST_DEBUG_DUMP_DOT_DIR), reading the elements' properties. (gst-launch-1.0 is left out here:
// it quits its main loop from a bus sync handler, and an error posted before the loop runs, as
// one on a tiny file can be, leaves it waiting; the program of our own checks the bus instead.)
TEST_F(GstToolsTest, DamagedFilesGiveAnErrorAndAnOrderlyExit) {
    const Environment drawing{{"GST_DEBUG_DUMP_DOT_DIR", Folder.path().string()}};
    for (const NamedFile& damaged : damagedFiles()) {
        SCOPED_TRACE(damaged.Name);
        const std::filesystem::path path = Folder.write(damaged.Name, damaged.Bytes);
        const ToolRun found = run("gst-discoverer-1.0", {path.string()}, drawing);
        EXPECT_EQ(found.Status, 0) << found.Output << found.Errors;
        EXPECT_THAT(found.Output, HasSubstr("An error was encountered while discovering the file"));
        const bool byMagic = damaged.Name == "cut-song.ym" || damaged.Name == "magic-alone.ym";
        if (byMagic) {
            EXPECT_THAT(found.Output, HasSubstr(damaged.Refusal));
        }

        const ToolRun played = run(
            "gst-play-1.0", {"--no-interactive", "--audiosink=fakesink", path.string()}, drawing);
        EXPECT_EQ(played.Status, 0) << played.Output << played.Errors;
        EXPECT_THAT(played.Errors, HasSubstr("ERROR"));
        EXPECT_THAT(played.Output, HasSubstr("Reached end of play list."));
        if (byMagic) {
            EXPECT_THAT(played.Errors, HasSubstr(damaged.Refusal));
        }
    }
}

} // namespace
} // namespace kvadron::gsttest
