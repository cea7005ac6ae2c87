// ymdec and the typefinder inside a GStreamer program of our own: seeks that land on the sample,
// num-loops, and the damaged files' errors on the bus, each compared with what the library
// itself gives. The plugin is loaded from its file into this process, so that in the ASan build
// the sanitizers watch it (and the library in it) at work.
#include <gmock/gmock.h>
#include <gst/app/gstappsink.h>
#include <gst/base/gsttypefindhelper.h>
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <kvadron/ym.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"
#include "tests/tools/gstreamer/GstTestSongs.h"

namespace kvadron::gsttest {
namespace {

using kvadron::testing::readByteVector;
using kvadron::testing::TempFolder;

// GStreamer for the whole program: a registry of its own over the system's plugins, and ours
// loaded from the build (not found by a path, so that no plugin scanner has to load it).
class GstSession : public ::testing::Environment {
public:
    void SetUp() override {
        ::setenv("GST_REGISTRY", (Registry / "registry.bin").c_str(), 1);
        ::setenv("GST_PLUGIN_SYSTEM_PATH", KVADRON_GST_SYSTEM_PLUGIN_DIR, 1);
        ::unsetenv("GST_PLUGIN_PATH");
        gst_init(nullptr, nullptr);
        GError* error = nullptr;
        GstPlugin* plugin = gst_plugin_load_file(KVADRON_GST_PLUGIN_FILE, &error);
        ASSERT_NE(plugin, nullptr) << error->message;
        gst_object_unref(plugin);
    }
    void TearDown() override { gst_deinit(); }

private:
    TempFolder Registry;
};

[[maybe_unused]] ::testing::Environment* const Session =
    ::testing::AddGlobalTestEnvironment(std::make_unique<GstSession>().release());

struct GstObjectUnref {
    void operator()(gpointer object) const { gst_object_unref(object); }
};
using ElementRef = std::unique_ptr<GstElement, GstObjectUnref>;
using BusRef = std::unique_ptr<GstBus, GstObjectUnref>;

struct MessageUnref {
    void operator()(GstMessage* message) const { gst_message_unref(message); }
};
using MessageRef = std::unique_ptr<GstMessage, MessageUnref>;

struct SampleUnref {
    void operator()(GstSample* sample) const { gst_sample_unref(sample); }
};
using SampleRef = std::unique_ptr<GstSample, SampleUnref>;

// Waits no longer than this for a pipeline: a guard against a hang, not a measure of speed.
constexpr GstClockTime Patience = 30 * GST_SECOND;

// Draws the pipeline on every error from the thread that posts it, reading every element's
// properties, as gst-launch-1.0 does for GST_DEBUG_DUMP_DOT_DIR: an element that posted an error
// while holding a lock of its own would deadlock here.
GstBusSyncReply drawOnError(GstBus* bus, GstMessage* message, gpointer pipeline) {
    (void)bus;
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        g_free(gst_debug_bin_to_dot_data(GST_BIN(pipeline), GST_DEBUG_GRAPH_SHOW_ALL));
    }
    return GST_BUS_PASS;
}

// A pipeline from gst-launch-1.0's syntax, brought down to NULL when it goes.
class Pipeline {
public:
    explicit Pipeline(const std::string& description) {
        GError* error = nullptr;
        Element.reset(gst_parse_launch(description.c_str(), &error));
        if (error != nullptr) {
            ADD_FAILURE() << description << ": " << error->message;
            g_error_free(error);
        }
    }
    ~Pipeline() {
        if (Element) {
            EXPECT_EQ(gst_element_set_state(Element.get(), GST_STATE_NULL),
                      GST_STATE_CHANGE_SUCCESS);
        }
    }
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;

    GstElement* get() const { return Element.get(); }

    // Sets `state` and waits until it is reached; false on a failure.
    bool reach(GstState state) const {
        if (gst_element_set_state(Element.get(), state) == GST_STATE_CHANGE_FAILURE) {
            return false;
        }
        return gst_element_get_state(Element.get(), nullptr, nullptr, Patience) ==
               GST_STATE_CHANGE_SUCCESS;
    }

    void drawOnErrors() const {
        const BusRef bus(gst_element_get_bus(Element.get()));
        gst_bus_set_sync_handler(bus.get(), drawOnError, Element.get(), nullptr);
    }

    // The next error or end of stream on the bus.
    MessageRef nextErrorOrEos() const {
        const BusRef bus(gst_element_get_bus(Element.get()));
        return MessageRef(gst_bus_timed_pop_filtered(
            bus.get(), Patience, static_cast<GstMessageType>(GST_MESSAGE_ERROR | GST_MESSAGE_EOS)));
    }

    // What the appsink "out" receives, up to the end of the stream or `most` bytes, and the time
    // stamp of its first buffer.
    std::vector<std::uint8_t> pull(std::size_t most, GstClockTime* firstPts = nullptr) const {
        const ElementRef sink(gst_bin_get_by_name(GST_BIN(Element.get()), "out"));
        std::vector<std::uint8_t> bytes;
        while (bytes.size() < most) {
            const SampleRef sample(
                gst_app_sink_try_pull_sample(GST_APP_SINK(sink.get()), Patience));
            if (!sample) {
                EXPECT_TRUE(gst_app_sink_is_eos(GST_APP_SINK(sink.get())))
                    << "no sample and no end of stream";
                break;
            }
            GstBuffer* buffer = gst_sample_get_buffer(sample.get());
            if (firstPts != nullptr && bytes.empty()) {
                *firstPts = GST_BUFFER_PTS(buffer);
            }
            GstMapInfo map;
            if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) {
                ADD_FAILURE() << "cannot map a buffer";
                break;
            }
            bytes.insert(bytes.end(), map.data, map.data + map.size);
            gst_buffer_unmap(buffer, &map);
        }
        return bytes;
    }

private:
    ElementRef Element;
};

// An output format as caps and as the library's options.
struct Output {
    const char* Caps;
    std::uint32_t Rate;
    std::uint32_t Channels;
    kvym_sample_format Format;

    std::size_t frameBytes() const {
        return Channels * (Format == KVYM_SAMPLE_F32 ? sizeof(float) : sizeof(std::int16_t));
    }
    kvym_options options(bool loop) const {
        kvym_options options;
        kvym_options_init(&options);
        options.sample_rate = Rate;
        options.channels = Channels;
        options.format = Format;
        options.loop = loop ? 1 : 0;
        return options;
    }
};

constexpr Output GameOutput{"audio/x-raw,format=S16LE,rate=44100,channels=2", 44100, 2,
                            KVYM_SAMPLE_S16};
constexpr Output FloatMonoOutput{"audio/x-raw,format=F32LE,rate=48000,channels=1", 48000, 1,
                                 KVYM_SAMPLE_F32};

// The library's own handle on a song file.
class LibrarySong {
public:
    LibrarySong(const std::filesystem::path& path, const kvym_options& options) {
        kvym_song* song = nullptr;
        EXPECT_EQ(kvym_open_file(path.c_str(), &options, &song, nullptr), KVYM_OK) << path;
        Song.reset(song);
        kvym_get_info(song, &Info);
        FrameBytes = options.channels * (options.format == KVYM_SAMPLE_F32 ? 4u : 2u);
    }

    const kvym_info& info() const { return Info; }

    // The next `frames` frames, or fewer where the song ends.
    std::vector<std::uint8_t> render(std::int64_t frames) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(frames) * FrameBytes);
        const std::int64_t got = kvym_render(Song.get(), bytes.data(), frames);
        bytes.resize(static_cast<std::size_t>(got > 0 ? got : 0) * FrameBytes);
        return bytes;
    }

private:
    struct Close {
        void operator()(kvym_song* song) const { kvym_close(song); }
    };
    std::unique_ptr<kvym_song, Close> Song;
    kvym_info Info{};
    std::size_t FrameBytes = 0;
};

std::string decoderPipeline(const std::filesystem::path& song, const std::string& properties,
                            const Output& output) {
    return "filesrc location=" + song.string() + " ! ymdec " + properties + " ! " + output.Caps +
           " ! appsink name=out sync=false";
}

struct SeekCase {
    const char* Name;
    std::filesystem::path (*Song)();
    Output Format;
    GstClockTime PastTheFrame; // nanoseconds after the time of the frame aimed at
};

class GstSeekTest : public ::testing::TestWithParam<SeekCase> {};

// A flushing seek to the middle, to a frame's own time or just after it: what plays is the
// library's render from the first frame at or after the time asked for, to the end.
TEST_P(GstSeekTest, ASeekToTheMiddleLandsOnTheRightFrame) {
    const SeekCase& seek = GetParam();
    const Output& output = seek.Format;
    LibrarySong library(seek.Song(), output.options(false));
    const std::vector<std::uint8_t> whole = library.render(library.info().length + 1);
    const auto rate = static_cast<gint>(output.Rate);
    const std::int64_t middle = library.info().length / 2;
    const GstClockTime target =
        gst_util_uint64_scale_int(static_cast<guint64>(middle), GST_SECOND, rate) +
        seek.PastTheFrame;
    const auto landing =
        static_cast<std::int64_t>(gst_util_uint64_scale_int_ceil(target, rate, GST_SECOND));
    ASSERT_EQ(landing, seek.PastTheFrame == 0 ? middle : middle + 1);

    const Pipeline pipeline(decoderPipeline(seek.Song(), "", output));
    ASSERT_TRUE(pipeline.reach(GST_STATE_PAUSED));
    ASSERT_TRUE(gst_element_seek_simple(
        pipeline.get(), GST_FORMAT_TIME,
        static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), target));
    ASSERT_TRUE(pipeline.reach(GST_STATE_PLAYING));
    GstClockTime firstPts = GST_CLOCK_TIME_NONE;
    const std::vector<std::uint8_t> played = pipeline.pull(whole.size(), &firstPts);

    const std::vector<std::uint8_t> expected(
        whole.begin() + static_cast<std::ptrdiff_t>(landing * output.frameBytes()), whole.end());
    EXPECT_EQ(played.size(), expected.size());
    EXPECT_TRUE(played == expected);
    EXPECT_EQ(firstPts, gst_util_uint64_scale_int(static_cast<guint64>(landing), GST_SECOND, rate));
}

INSTANTIATE_TEST_SUITE_P(
    Seeks, GstSeekTest,
    ::testing::Values(SeekCase{"GameTuneAtItsFrame", gameTune, GameOutput, 0},
                      SeekCase{"GameTuneJustAfterItsFrame", gameTune, GameOutput, 1},
                      SeekCase{"GameOverTuneFloatMono", gameOverTune, FloatMonoOutput, 0}),
    [](const ::testing::TestParamInfo<SeekCase>& tested) {
        return std::string(tested.param.Name);
    });

class GstLoopTest : public ::testing::TestWithParam<int> {};

// num-loops N: the song once, then its frames from the loop frame N times over, as a looping
// handle of the library plays them, and the end of the stream.
TEST_P(GstLoopTest, NumLoopsPlaysTheLoopThatManyTimesMore) {
    const int loops = GetParam();
    LibrarySong library(gameOverTune(), GameOutput.options(true));
    const kvym_info& info = library.info();
    const std::int64_t loopFrames = info.frame_count - info.loop_frame;
    const std::int64_t expectedFrames =
        info.length + static_cast<std::int64_t>(gst_util_uint64_scale_int(
                          static_cast<guint64>(loops * loopFrames), 44100, info.frame_rate));
    const std::vector<std::uint8_t> expected = library.render(expectedFrames);

    const Pipeline pipeline(
        decoderPipeline(gameOverTune(), "num-loops=" + std::to_string(loops), GameOutput));
    ASSERT_TRUE(pipeline.reach(GST_STATE_PLAYING));
    const std::vector<std::uint8_t> played = pipeline.pull(expected.size() * 2);
    EXPECT_EQ(played.size(), expected.size());
    EXPECT_TRUE(played == expected);
}

INSTANTIATE_TEST_SUITE_P(Counts, GstLoopTest, ::testing::Values(0, 1, 3));

// num-loops set while the song plays, on a decoder that opened it not to loop: the loop follows
// on without a seam, as a looping handle plays it from the start. The appsink holds one buffer
// at a time, so that the decoder is still in the first pass when the count changes.
TEST(GstLoopChangeTest, NumLoopsSetWhilePlayingTakesEffectSeamlessly) {
    LibrarySong library(gameOverTune(), GameOutput.options(true));
    const kvym_info& info = library.info();
    const std::int64_t expectedFrames =
        info.length +
        static_cast<std::int64_t>(gst_util_uint64_scale_int(
            static_cast<guint64>(info.frame_count - info.loop_frame), 44100, info.frame_rate));
    const std::vector<std::uint8_t> expected = library.render(expectedFrames);

    const Pipeline pipeline("filesrc location=" + gameOverTune().string() + " ! ymdec name=dec ! " +
                            GameOutput.Caps + " ! appsink name=out sync=false max-buffers=1");
    ASSERT_TRUE(pipeline.reach(GST_STATE_PLAYING));
    std::vector<std::uint8_t> played = pipeline.pull(expected.size() / 4);
    const ElementRef decoder(gst_bin_get_by_name(GST_BIN(pipeline.get()), "dec"));
    g_object_set(decoder.get(), "num-loops", 1, nullptr);
    const std::vector<std::uint8_t> rest = pipeline.pull(expected.size() * 2);
    played.insert(played.end(), rest.begin(), rest.end());
    EXPECT_EQ(played.size(), expected.size());
    EXPECT_TRUE(played == expected);
}

// num-loops -1 goes on past any count of passes, and the pipeline stops cleanly mid-song.
TEST(GstLoopForeverTest, NumLoopsMinusOneGoesOnUntilStopped) {
    LibrarySong library(gameOverTune(), GameOutput.options(true));
    const std::vector<std::uint8_t> expected = library.render(library.info().length * 4);
    const Pipeline pipeline(decoderPipeline(gameOverTune(), "num-loops=-1", GameOutput));
    ASSERT_TRUE(pipeline.reach(GST_STATE_PLAYING));
    std::vector<std::uint8_t> played = pipeline.pull(expected.size());
    ASSERT_GE(played.size(), expected.size());
    played.resize(expected.size());
    EXPECT_TRUE(played == expected);
}

class GstDamagedTest : public ::testing::TestWithParam<NamedFile> {
protected:
    TempFolder Folder;
};

// The error names the cause in the library's words (GStreamer's own for an empty file, which
// never reaches the library); through playbin, an error all the same; and the pipeline goes
// down to NULL, which Pipeline checks as it goes. The pipeline is drawn on each error.
TEST_P(GstDamagedTest, GivesAnErrorOnTheBusAndShutsDownCleanly) {
    const NamedFile& damaged = GetParam();
    const std::filesystem::path path = Folder.write(damaged.Name, damaged.Bytes);
    {
        const Pipeline pipeline("filesrc location=" + path.string() + " ! ymdec ! fakesink");
        pipeline.drawOnErrors();
        gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
        const MessageRef message = pipeline.nextErrorOrEos();
        ASSERT_TRUE(message);
        ASSERT_EQ(GST_MESSAGE_TYPE(message.get()), GST_MESSAGE_ERROR);
        GError* error = nullptr;
        gst_message_parse_error(message.get(), &error, nullptr);
        const std::string text = error->message;
        g_error_free(error);
        if (!damaged.Refusal.empty()) {
            EXPECT_EQ(text, damaged.Refusal);
        }
    }
    {
        const Pipeline pipeline("playbin uri=file://" + path.string() +
                                " audio-sink=fakesink video-sink=fakesink");
        pipeline.drawOnErrors();
        gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
        const MessageRef message = pipeline.nextErrorOrEos();
        ASSERT_TRUE(message);
        EXPECT_EQ(GST_MESSAGE_TYPE(message.get()), GST_MESSAGE_ERROR);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, GstDamagedTest, ::testing::ValuesIn(damagedFiles()),
                         [](const ::testing::TestParamInfo<NamedFile>& tested) {
                             std::string name =
                                 tested.param.Name.substr(0, tested.param.Name.find('.'));
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// What GStreamer's typefinding says of bytes alone.
std::string foundType(const std::vector<std::uint8_t>& bytes, GstTypeFindProbability* probability) {
    GstCaps* caps = gst_type_find_helper_for_data(nullptr, bytes.data(), bytes.size(), probability);
    if (caps == nullptr) {
        return "";
    }
    std::string type = gst_structure_get_name(gst_caps_get_structure(caps, 0));
    gst_caps_unref(caps);
    return type;
}

TEST(GstTypeFindTest, KnowsEverySongSurelyAndNoOtherArchive) {
    std::vector<NamedFile> songs = songsOfEveryKind();
    songs.push_back({"korobka.ym", readByteVector(gameTune())});
    songs.push_back({"over.ym", readByteVector(gameOverTune())});
    for (const NamedFile& song : songs) {
        SCOPED_TRACE(song.Name);
        GstTypeFindProbability probability = GST_TYPE_FIND_NONE;
        EXPECT_EQ(foundType(song.Bytes, &probability), "audio/x-ym");
        EXPECT_EQ(probability, GST_TYPE_FIND_MAXIMUM);
    }
    GstTypeFindProbability probability = GST_TYPE_FIND_NONE;
    EXPECT_NE(foundType(textArchive(), &probability), "audio/x-ym");
}

// A damaged song is still a YM song by its magic, so that ymdec gets to say what is wrong with
// it; an archive is a song only when it unpacks to one.
TEST(GstTypeFindTest, TakesDamagedSongsByTheirMagicButNoDamagedArchive) {
    for (const NamedFile& damaged : damagedFiles()) {
        if (damaged.Bytes.empty()) {
            continue; // no data to find a type in: GStreamer's typefinding refuses it itself
        }
        SCOPED_TRACE(damaged.Name);
        GstTypeFindProbability probability = GST_TYPE_FIND_NONE;
        const std::string type = foundType(damaged.Bytes, &probability);
        const bool byMagic = damaged.Name == "cut-song.ym" || damaged.Name == "magic-alone.ym";
        EXPECT_EQ(type == "audio/x-ym", byMagic) << type;
        if (byMagic) {
            EXPECT_EQ(probability, GST_TYPE_FIND_LIKELY);
        }
    }
}

} // namespace
} // namespace kvadron::gsttest
