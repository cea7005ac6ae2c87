// render's WAV files: a header that says what follows, written before the samples, so that
// standard output and a named pipe get the very bytes a file gets; float samples that are the
// 16-bit ones scaled; a song whose WAV could not be counted refused by name.
#include "tests/support/FileBytes.h"
#include "tests/tools/ymtool/YmtoolFolder.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kvadron::ymtooltest {
namespace {

std::uint32_t le32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value |= std::uint32_t{static_cast<std::uint8_t>(bytes.at(at + i))} << (8 * i);
    }
    return value;
}

std::uint16_t le16(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(le32(bytes.substr(at, 2) + std::string(2, '\0'), 0));
}

// What a WAV header says, read the way a reader walks its chunks.
struct WaveFacts {
    std::uint16_t Tag = 0;
    std::uint16_t Channels = 0;
    std::uint32_t Rate = 0;
    std::uint32_t BytesPerSecond = 0;
    std::uint16_t BlockAlign = 0;
    std::uint16_t Bits = 0;
    std::uint32_t FormatBytes = 0;
    std::optional<std::uint32_t> FactFrames;
    std::uint32_t RiffSize = 0;
    std::size_t DataAt = 0;
    std::uint32_t DataBytes = 0;
};

WaveFacts readWave(const std::string& file) {
    WaveFacts facts;
    EXPECT_EQ(file.substr(0, 4), "RIFF");
    EXPECT_EQ(file.substr(8, 4), "WAVE");
    facts.RiffSize = le32(file, 4);
    for (std::size_t at = 12; at + 8 <= file.size();) {
        const std::string tag = file.substr(at, 4);
        const std::uint32_t size = le32(file, at + 4);
        if (tag == "fmt ") {
            facts.FormatBytes = size;
            facts.Tag = le16(file, at + 8);
            facts.Channels = le16(file, at + 10);
            facts.Rate = le32(file, at + 12);
            facts.BytesPerSecond = le32(file, at + 16);
            facts.BlockAlign = le16(file, at + 20);
            facts.Bits = le16(file, at + 22);
        } else if (tag == "fact") {
            facts.FactFrames = le32(file, at + 8);
        } else if (tag == "data") {
            facts.DataAt = at + 8;
            facts.DataBytes = size;
            break;
        }
        at += 8 + size;
    }
    return facts;
}

struct WaveCase {
    std::vector<std::string> Options;
    std::uint16_t Tag;
    std::uint16_t Channels;
    std::uint32_t Rate;
    std::uint16_t Bits;
};

const std::vector<WaveCase> WaveCases{
    {{}, 1, 2, 44100, 16},
    {{"--mono", "--8bit"}, 1, 1, 44100, 8},
    {{"--float"}, 3, 2, 44100, 32},
    {{"--float", "--mono", "--rate", "8000"}, 3, 1, 8000, 32},
    {{"--rate", "22050", "--loop", "--seconds", "1.5"}, 1, 2, 22050, 16},
    {{"--no-oversampling", "--rate=192000", "--seconds=0.25"}, 1, 2, 192000, 16},
};

std::string describe(const std::vector<std::string>& options) {
    std::string text = "render";
    for (const std::string& option : options) {
        text += " " + option;
    }
    return text;
}

TEST(RenderWave, StandardOutputGetsTheFileAndItsHeaderSaysWhatFollows) {
    for (const WaveCase& c : WaveCases) {
        const YmtoolFolder folder;
        std::vector<std::string> toFile{"render", "song.ym", "out.wav"};
        toFile.insert(toFile.end(), c.Options.begin(), c.Options.end());
        std::vector<std::string> toStdout{"render", "song.ym", "-"};
        toStdout.insert(toStdout.end(), c.Options.begin(), c.Options.end());
        std::vector<std::string> bare = toStdout;
        bare.emplace_back("--raw");
        ASSERT_EQ(folder.run(toFile).Status, 0) << describe(c.Options);
        const Outcome streamed = folder.run(toStdout);
        ASSERT_EQ(streamed.Status, 0) << describe(c.Options) << streamed.Errors;
        const Outcome samples = folder.run(bare);
        ASSERT_EQ(samples.Status, 0) << describe(c.Options) << samples.Errors;

        const std::string file = folder.read("out.wav");
        EXPECT_EQ(streamed.Out, file) << describe(c.Options);
        const WaveFacts facts = readWave(file);
        EXPECT_EQ(facts.Tag, c.Tag) << describe(c.Options);
        EXPECT_EQ(facts.Channels, c.Channels) << describe(c.Options);
        EXPECT_EQ(facts.Rate, c.Rate) << describe(c.Options);
        EXPECT_EQ(facts.Bits, c.Bits) << describe(c.Options);
        EXPECT_EQ(facts.BlockAlign, c.Channels * c.Bits / 8) << describe(c.Options);
        EXPECT_EQ(facts.BytesPerSecond, c.Rate * facts.BlockAlign) << describe(c.Options);
        // PCM has the plain 16-byte format chunk; float the 18-byte one and a "fact" chunk.
        EXPECT_EQ(facts.FormatBytes, c.Tag == 1 ? 16u : 18u) << describe(c.Options);
        if (c.Tag == 1) {
            EXPECT_FALSE(facts.FactFrames.has_value()) << describe(c.Options);
        } else {
            EXPECT_EQ(facts.FactFrames, facts.DataBytes / facts.BlockAlign) << describe(c.Options);
        }
        EXPECT_EQ(facts.RiffSize, file.size() - 8) << describe(c.Options);
        EXPECT_EQ(facts.DataAt + facts.DataBytes, file.size()) << describe(c.Options);
        EXPECT_EQ(file.substr(facts.DataAt), samples.Out) << describe(c.Options);
        EXPECT_GT(facts.DataBytes, 0u) << describe(c.Options);
    }
}

TEST(RenderWave, FloatSamplesAreTheSixteenBitSamplesScaled) {
    const YmtoolFolder folder;
    const Outcome shorts = folder.run({"render", "song.ym", "-", "--raw"});
    const Outcome floats = folder.run({"render", "song.ym", "-", "--raw", "--float"});
    ASSERT_EQ(shorts.Status, 0) << shorts.Errors;
    ASSERT_EQ(floats.Status, 0) << floats.Errors;
    ASSERT_EQ(floats.Out.size(), shorts.Out.size() * 2);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < shorts.Out.size() / 2; ++i) {
        std::int16_t sample = 0;
        float value = 0;
        std::memcpy(&sample, shorts.Out.data() + 2 * i, sizeof sample);
        std::memcpy(&value, floats.Out.data() + 4 * i, sizeof value);
        differing += value != static_cast<float>(sample) / 32768.0f ? 1 : 0;
    }
    EXPECT_EQ(differing, 0u);
}

// A program reading a WAV from a pipe looks at its first bytes for the kind of file (sox -
// does, in one read it cannot take back): they come with the first samples, not alone.
TEST(RenderWave, AReaderOfAPipeGetsTheHeaderWithTheFirstSamples) {
    const YmtoolFolder folder;
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    testing::UniqueFd readEnd(ends[0]);
    testing::UniqueFd writeEnd(ends[1]);
    const testing::UniqueFd err = testing::openForWriting(folder.scratch("stderr"));
    testing::ChildSetup inFolder;
    inFolder.WorkingDirectory = folder.path("");
    testing::YmtoolProcess render({"render", "song.ym", "-"}, {}, writeEnd.get(), err.get(),
                                  inFolder);
    writeEnd.reset();
    std::string first(4096, '\0');
    const ssize_t got = ::read(readEnd.get(), first.data(), first.size());
    ASSERT_GT(got, 0);
    first.resize(static_cast<std::size_t>(got));
    EXPECT_TRUE(first.starts_with("RIFF"));
    EXPECT_GE(first.size(), 256u) << "the header came alone";
    std::string rest(1 << 16, '\0');
    while (::read(readEnd.get(), rest.data(), rest.size()) > 0) {
    }
    EXPECT_EQ(render.wait(), 0) << testing::readBytes(folder.scratch("stderr"));
}

// A named pipe, or a link to one, is written in place like standard output: its reader gets
// the WAV file that a file gets.
TEST(RenderWave, ANamedPipeGetsTheWavThatAFileGets) {
    const YmtoolFolder folder;
    ASSERT_EQ(folder.run({"render", "song.ym", "out.wav"}).Status, 0);
    const std::string file = folder.read("out.wav");
    ASSERT_EQ(::mkfifo(folder.path("pipe").c_str(), 0600), 0);
    std::filesystem::create_symlink("pipe", folder.path("link"));
    const std::set<std::string> before = folder.names();
    for (const std::string output : {"pipe", "link"}) {
        // Read and write ends both held here, so that opening it for writing never waits.
        const testing::UniqueFd pipe(
            ::open(folder.path("pipe").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
        ASSERT_GE(pipe.get(), 0);
        const testing::UniqueFd out = testing::openForWriting(folder.scratch("stdout"));
        const testing::UniqueFd err = testing::openForWriting(folder.scratch("stderr"));
        testing::ChildSetup inFolder;
        inFolder.WorkingDirectory = folder.path("");
        testing::YmtoolProcess render({"render", "song.ym", output}, {}, out.get(), err.get(),
                                      inFolder);
        std::string got;
        EXPECT_TRUE(testing::waitUntil([&] {
            std::string block(1 << 16, '\0');
            for (ssize_t n; (n = ::read(pipe.get(), block.data(), block.size())) > 0;) {
                got.append(block.data(), static_cast<std::size_t>(n));
            }
            return got.size() >= file.size();
        })) << output
            << ": " << got.size() << " bytes";
        EXPECT_EQ(render.wait(), 0) << output << testing::readBytes(folder.scratch("stderr"));
        EXPECT_EQ(got, file) << output;
        EXPECT_EQ(folder.names(), before) << output;
    }
}

// A song whose WAV could not be counted is refused by name, before anything is written;
// --seconds short enough makes it fit.
TEST(RenderWave, ASongTooLongForAWavFileIsRefusedByName) {
    const YmtoolFolder folder;
    // 140,000 frames, 2,800 seconds: more than the 2,796 seconds that fit in stereo floats at
    // 192,000 Hz.
    const std::vector<std::uint8_t> song = shortSong(140'000);
    folder.write("long.ym", std::string(song.begin(), song.end()));
    const std::set<std::string> before = folder.names();
    for (const std::string output : {"out.wav", "-"}) {
        const Outcome refused =
            folder.run({"render", "long.ym", output, "--rate", "192000", "--float"});
        EXPECT_EQ(refused.Status, 1) << output;
        EXPECT_EQ(refused.Errors, "ymtool render: long.ym: too long for a WAV file (at most 2796 "
                                  "seconds at this format)\n")
            << output;
        EXPECT_EQ(refused.Out, "") << output;
        EXPECT_EQ(folder.names(), before) << output;
    }
    const Outcome fits =
        folder.run({"render", "long.ym", "-", "--rate", "192000", "--float", "--seconds", "0.5"});
    EXPECT_EQ(fits.Status, 0) << fits.Errors;
    EXPECT_EQ(fits.Out.size(), 58u + 96'000u * 8u);
}

} // namespace
} // namespace kvadron::ymtooltest
