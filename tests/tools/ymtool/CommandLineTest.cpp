// ymtool's command line as a user meets it: for each command line, the exit status (0 done, 1
// failed, 2 a command line it cannot take), what standard output and standard error hold, and
// which files are left in the folder.
#include "tests/support/FileBytes.h"
#include "tests/tools/ymtool/YmtoolFolder.h"

#include <kvadron/Version.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kvadron::ymtooltest {
namespace {

enum class Holds { Exactly, StartsWith, UnpacksTo };

struct Text {
    Holds How;
    std::string Text;
};

Text exactly(std::string text) {
    return {Holds::Exactly, std::move(text)};
}
Text startsWith(std::string text) {
    return {Holds::StartsWith, std::move(text)};
}
Text unpacksTo(std::string text) {
    return {Holds::UnpacksTo, std::move(text)};
}
const Text Nothing = exactly("");

bool matches(const Text& expected, const std::string& actual) {
    switch (expected.How) {
    case Holds::Exactly:
        return actual == expected.Text;
    case Holds::StartsWith:
        return actual.starts_with(expected.Text);
    case Holds::UnpacksTo: {
        const auto unpacked = unpackedFrom(actual);
        return std::string(unpacked.begin(), unpacked.end()) == expected.Text;
    }
    }
    return false;
}

struct CommandLineCase {
    std::vector<std::string> Args;
    std::string Input; // on standard input
    int Status;
    Text Out;
    Text Errors;
    std::set<std::string> Added; // files left besides the fixtures
    std::set<std::string> Removed = {};
};

std::string usageError(const std::string& command, const std::string& reason,
                       const std::string& arguments) {
    return "ymtool " + command + ": " + reason + "\nusage: ymtool " + command + " " + arguments +
           "\n(see ymtool " + command + " --help)\n";
}

std::string failure(const std::string& command, const std::string& file,
                    const std::string& reason) {
    return "ymtool " + command + ": " + file + ": " + reason + "\n";
}

std::string rateRefusal(const std::string& value) {
    return "--rate takes a whole number of hertz from 8000 to 192000, not '" + value + "'";
}

std::vector<CommandLineCase> commandLineCases() {
    const YmtoolFolder reference;
    const std::string raw = reference.read("raw.ym");
    const std::string packed = reference.read("song.ym");
    const std::string songKinds =
        "neither a YM song (YM2!, YM3!, YM3b, YM5!, YM6!) nor an LHA archive";
    // Only their sizes are compared: 441 stereo 16-bit frames, bare and after a WAV header.
    const std::string raw441 = std::string(441 * 4, '\0');
    const std::string wave441 = std::string(44 + 441 * 4, '\0');
    return {
        // The program itself.
        {{}, "", 2, Nothing, startsWith("usage: ymtool COMMAND"), {}},
        {{"--help"}, "", 0, startsWith("usage: ymtool COMMAND"), Nothing, {}},
        {{"--version"}, "", 0, exactly("ymtool " + std::string(Version) + "\n"), Nothing, {}},
        {{"frobnicate"},
         "",
         2,
         Nothing,
         exactly("ymtool: unknown command 'frobnicate'\n(see ymtool --help for the commands)\n"),
         {}},
        // Every command's help, on standard output.
        {{"unpack", "--help"},
         "",
         0,
         startsWith("usage: ymtool unpack ARCHIVE OUTPUT\n"),
         Nothing,
         {}},
        {{"pack", "-h"}, "", 0, startsWith("usage: ymtool pack INPUT ARCHIVE"), Nothing, {}},
        {{"info", "--help"}, "", 0, startsWith("usage: ymtool info SONG\n"), Nothing, {}},
        {{"render", "song.ym", "--help"},
         "",
         0,
         startsWith("usage: ymtool render SONG"),
         Nothing,
         {}},
        {{"play", "--help"}, "", 0, startsWith("usage: ymtool play SONG"), Nothing, {}},
        // Command lines a command cannot take.
        {{"info"}, "", 2, Nothing, exactly(usageError("info", "missing SONG", "SONG")), {}},
        {{"info", "song.ym", "raw.ym"},
         "",
         2,
         Nothing,
         exactly(usageError(
             "info", "too many arguments ('raw.ym' is one more than the command takes)", "SONG")),
         {}},
        {{"unpack", "song.ym"},
         "",
         2,
         Nothing,
         exactly(usageError("unpack", "missing OUTPUT", "ARCHIVE OUTPUT")),
         {}},
        {{"render", "song.ym", "out.wav", "--lop"},
         "",
         2,
         Nothing,
         exactly(usageError("render", "unknown option '--lop'", "SONG OUTPUT.wav [options]")),
         {}},
        {{"render", "song.ym", "out.wav", "--seconds"},
         "",
         2,
         Nothing,
         exactly(usageError("render", "--seconds needs a value", "SONG OUTPUT.wav [options]")),
         {}},
        {{"render", "song.ym", "out.wav", "--loop"},
         "",
         2,
         Nothing,
         exactly(usageError("render", "--loop never ends: a WAV file needs --seconds as well",
                            "SONG OUTPUT.wav [options]")),
         {}},
        {{"play", "--lop", "song.ym"},
         "",
         2,
         Nothing,
         exactly(usageError("play", "unknown option '--lop'", "SONG [--loop]")),
         {}},
        {{"pack", "raw.ym", "out.lzh", "--name", ""},
         "",
         2,
         Nothing,
         exactly(usageError("pack", "the member needs a name (give --name)",
                            "INPUT ARCHIVE [--name NAME]")),
         {}},
        // What a new user types: a mistyped option is one, before a command or in it; every
        // missing argument is named; an option's value may follow an equals sign, a flag's not.
        {{"--verison"},
         "",
         2,
         Nothing,
         exactly("ymtool: unknown option '--verison'\n(see ymtool --help for the commands)\n"),
         {}},
        {{"render", "--sceonds", "3", "song.ym", "out.wav"},
         "",
         2,
         Nothing,
         exactly(usageError("render", "unknown option '--sceonds'", "SONG OUTPUT.wav [options]")),
         {}},
        {{"render", "song.ym", "out.wav", "--sceonds=3"},
         "",
         2,
         Nothing,
         exactly(usageError("render", "unknown option '--sceonds'", "SONG OUTPUT.wav [options]")),
         {}},
        {{"render", "song.ym", "out.wav", "--loop=yes", "--seconds=1"},
         "",
         2,
         Nothing,
         exactly(usageError("render", "--loop takes no value", "SONG OUTPUT.wav [options]")),
         {}},
        {{"help", "frobnicate"},
         "",
         2,
         Nothing,
         exactly("ymtool: unknown command 'frobnicate'\n(see ymtool --help for the commands)\n"),
         {}},
        {{"help", "info", "render"},
         "",
         2,
         Nothing,
         exactly("ymtool: too many arguments ('render' is one more than help takes)\n(see ymtool "
                 "--help for the commands)\n"),
         {}},
        {{"render"},
         "",
         2,
         Nothing,
         exactly(usageError("render", "missing SONG and OUTPUT.wav", "SONG OUTPUT.wav [options]")),
         {}},
        {{"render", "song.ym"},
         "",
         2,
         Nothing,
         exactly(usageError("render", "missing OUTPUT.wav", "SONG OUTPUT.wav [options]")),
         {}},
        {{"unpack"},
         "",
         2,
         Nothing,
         exactly(usageError("unpack", "missing ARCHIVE and OUTPUT", "ARCHIVE OUTPUT")),
         {}},
        {{"pack", "raw.ym"},
         "",
         2,
         Nothing,
         exactly(usageError("pack", "missing ARCHIVE", "INPUT ARCHIVE [--name NAME]")),
         {}},
        // render's sample formats and rates: what it takes and what it refuses.
        {{"render", "song.ym", "out.wav", "--8bit", "--float"},
         "",
         2,
         Nothing,
         exactly(usageError("render", "--8bit and --float exclude each other",
                            "SONG OUTPUT.wav [options]")),
         {}},
        {{"render", "song.ym", "out.wav", "--rate", "7999"},
         "",
         2,
         Nothing,
         exactly(usageError("render", rateRefusal("7999"), "SONG OUTPUT.wav [options]")),
         {}},
        {{"render", "song.ym", "out.wav", "--rate=192001"},
         "",
         2,
         Nothing,
         exactly(usageError("render", rateRefusal("192001"), "SONG OUTPUT.wav [options]")),
         {}},
        {{"render", "song.ym", "out.wav", "--rate", "44.1k"},
         "",
         2,
         Nothing,
         exactly(usageError("render", rateRefusal("44.1k"), "SONG OUTPUT.wav [options]")),
         {}},
        {{"render", "song.ym", "out.wav", "--rate="},
         "",
         2,
         Nothing,
         exactly(usageError("render", rateRefusal(""), "SONG OUTPUT.wav [options]")),
         {}},
        {{"render", "raw.ym", "out.wav", "--rate=8000", "--float", "--seconds=0.5"},
         "",
         0,
         Nothing,
         Nothing,
         {"out.wav"}},
        {{"render", "raw.ym", "-", "--rate", "192000", "--seconds", "0.01", "--raw"},
         "",
         0,
         exactly(std::string(1920 * 4, '\0')),
         Nothing,
         {}},
        // Files that are not what the command reads.
        {{"info", "missing.ym"},
         "",
         1,
         Nothing,
         exactly(failure("info", "missing.ym", "no such file")),
         {}},
        {{"info", "adir"}, "", 1, Nothing, exactly(failure("info", "adir", "is a directory")), {}},
        {{"info", "empty"}, "", 1, Nothing, exactly(failure("info", "empty", "empty file")), {}},
        {{"info", "text.txt"}, "", 1, Nothing, exactly(failure("info", "text.txt", songKinds)), {}},
        {{"info", "-"},
         "not a song",
         1,
         Nothing,
         exactly(failure("info", "standard input", songKinds)),
         {}},
        {{"render", "lh6.lzh", "out.wav"},
         "",
         1,
         Nothing,
         exactly(failure("render", "lh6.lzh", "packed with -lh6-, not -lh5-")),
         {}},
        {{"unpack", "cut.lzh", "out.ym"},
         "",
         1,
         Nothing,
         exactly(failure("unpack", "cut.lzh",
                         "truncated archive: the member ends before its packed size")),
         {}},
        {{"unpack", "big.lzh", "out.ym"},
         "",
         1,
         Nothing,
         exactly(failure("unpack", "big.lzh",
                         "larger than 256 MiB unpacked, more than the player unpacks")),
         {}},
        {{"info", "head.lzh"},
         "",
         1,
         Nothing,
         exactly(
             failure("info", "head.lzh", "truncated archive: it ends inside the member header")),
         {}},
        {{"unpack", "raw.ym", "out.ym"},
         "",
         1,
         Nothing,
         exactly(failure("unpack", "raw.ym", "an unpacked YM3! song, not an LHA archive")),
         {}},
        // Outputs that cannot be written, or that are the input.
        {{"render", "song.ym", "adir"},
         "",
         1,
         Nothing,
         exactly(failure("render", "adir", "is a directory")),
         {}},
        {{"unpack", "song.ym", "nodir/out.ym"},
         "",
         1,
         Nothing,
         exactly(failure("unpack", "nodir/out.ym", "its directory does not exist")),
         {}},
        {{"render", "song.ym", "song.ym"},
         "",
         1,
         Nothing,
         exactly(failure("render", "song.ym",
                         "is the same file as the input song.ym; give another output")),
         {}},
        // Songs packed and unpacked, files and standard input and output.
        {{"info", "raw.ym"},
         "",
         0,
         startsWith("kind: YM3! (0)\npacked: no\nframes: 50\n"),
         Nothing,
         {}},
        {{"info", "-"},
         packed,
         0,
         startsWith("kind: YM3! (0)\npacked: -lh5-\nframes: 50\n"),
         Nothing,
         {}},
        {{"info", "--", "song.ym"}, "", 0, startsWith("kind: YM3! (0)\n"), Nothing, {}},
        {{"unpack", "song.ym", "-"}, "", 0, exactly(raw), Nothing, {}},
        {{"unpack", "-", "out.ym"}, packed, 0, Nothing, Nothing, {"out.ym"}},
        {{"pack", "raw.ym", "-"}, "", 0, unpacksTo(raw), Nothing, {}},
        {{"pack", "-", "out.lzh"}, raw, 0, Nothing, Nothing, {"out.lzh"}},
        {{"render", "raw.ym", "out.wav", "--seconds", "0.5"}, "", 0, Nothing, Nothing, {"out.wav"}},
        {{"render", "-", "-", "--seconds", "0.01"}, packed, 0, exactly(wave441), Nothing, {}},
        {{"render", "-", "-", "--seconds", "0.01", "--raw"},
         packed,
         0,
         exactly(raw441),
         Nothing,
         {}},
    };
}

std::string describe(const std::vector<std::string>& args) {
    std::string text = "ymtool";
    for (const auto& arg : args) {
        text += " '" + arg + "'";
    }
    return text;
}

TEST(YmtoolCommandLine, AnswersEachCommandLineAsATableSays) {
    for (const CommandLineCase& c : commandLineCases()) {
        const YmtoolFolder folder;
        const Outcome outcome = folder.run(c.Args, c.Input);
        const std::string call = describe(c.Args);
        EXPECT_EQ(outcome.Status, c.Status) << call << "\n" << outcome.Errors;
        if (c.Out.How == Holds::Exactly && c.Out.Text.size() > 100) {
            // Samples: their count is what the case is about.
            EXPECT_EQ(outcome.Out.size(), c.Out.Text.size()) << call;
        } else {
            EXPECT_TRUE(matches(c.Out, outcome.Out)) << call << "\nstdout: " << outcome.Out;
        }
        EXPECT_TRUE(matches(c.Errors, outcome.Errors)) << call << "\nstderr: " << outcome.Errors;
        std::set<std::string> expected = YmtoolFolder::fixtureNames();
        expected.insert(c.Added.begin(), c.Added.end());
        EXPECT_EQ(folder.names(), expected) << call;
    }
}

TEST(YmtoolCommandLine, WhatItWritesReadsBackAsTheSong) {
    const YmtoolFolder folder;
    const std::string raw = folder.read("raw.ym");
    ASSERT_EQ(folder.run({"unpack", "-", "out.ym"}, folder.read("song.ym")).Status, 0);
    EXPECT_EQ(folder.read("out.ym"), raw);
    // Packed from standard input, the member is named after the archive.
    ASSERT_EQ(folder.run({"pack", "-", "again.lzh"}, raw).Status, 0);
    const std::string archive = folder.read("again.lzh");
    const auto unpacked = unpackedFrom(archive);
    EXPECT_EQ(std::string(unpacked.begin(), unpacked.end()), raw);
    EXPECT_NE(archive.find("again.lzh"), std::string::npos);
    // An unpacked song renders as its packed form does.
    ASSERT_EQ(folder.run({"render", "raw.ym", "a.wav"}).Status, 0);
    ASSERT_EQ(folder.run({"render", "song.ym", "b.wav"}).Status, 0);
    EXPECT_EQ(folder.read("a.wav"), folder.read("b.wav"));
    EXPECT_GT(folder.read("a.wav").size(), 44u);
}

// Other spellings of a command line do exactly what its usual form does: "help COMMAND" for
// "COMMAND --help", "--name=value" for "--name value".
TEST(YmtoolCommandLine, EachOtherSpellingActsAsTheUsualForm) {
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> pairs = {
        {{"help"}, {"--help"}},
        {{"help", "render"}, {"render", "--help"}},
        {{"help", "unpack"}, {"unpack", "--help"}},
        {{"render", "raw.ym", "-", "--seconds=0.5"}, {"render", "raw.ym", "-", "--seconds", "0.5"}},
        {{"render", "raw.ym", "-", "--rate=22050", "--seconds=.1", "--raw"},
         {"render", "raw.ym", "-", "--rate", "22050", "--seconds", ".1", "--raw"}},
        {{"render", "raw.ym", "out.wav", "--seconds=1e400"},
         {"render", "raw.ym", "out.wav", "--seconds", "1e400"}},
        {{"pack", "raw.ym", "-", "--name=other.ym"}, {"pack", "raw.ym", "-", "--name", "other.ym"}},
        {{"pack", "raw.ym", "-", "--name="}, {"pack", "raw.ym", "-", "--name", ""}},
    };
    for (const auto& [spelled, usual] : pairs) {
        // One folder for both, so that a member packed takes the same file time.
        const YmtoolFolder folder;
        const auto written = [&] {
            return folder.names().contains("out.wav") ? folder.read("out.wav") : std::string();
        };
        const Outcome expected = folder.run(usual);
        const std::string expectedFile = written();
        const std::set<std::string> expectedNames = folder.names();
        const Outcome got = folder.run(spelled);
        EXPECT_EQ(got.Status, expected.Status) << describe(spelled) << "\n" << got.Errors;
        EXPECT_EQ(got.Out, expected.Out) << describe(spelled);
        EXPECT_EQ(got.Errors, expected.Errors) << describe(spelled);
        EXPECT_EQ(folder.names(), expectedNames) << describe(spelled);
        EXPECT_EQ(written(), expectedFile) << describe(spelled);
    }
}

// Text for standard output that cannot be written there is a failure, said on standard error,
// whichever command printed it.
TEST(YmtoolCommandLine, StandardOutputThatCannotBeWrittenFailsTheCommand) {
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--help"}, "ymtool: "},
        {{"--version"}, "ymtool: "},
        {{"unpack", "--help"}, "ymtool unpack: "},
        {{"info", "song.ym"}, "ymtool info: "},
        {{"unpack", "song.ym", "-"}, "ymtool unpack: "},
    };
    for (const auto& [args, prefix] : cases) {
        const YmtoolFolder folder;
        const std::string errors = folder.scratch("stderr");
        testing::ChildSetup inFolder;
        inFolder.WorkingDirectory = folder.path("");
        EXPECT_EQ(testing::runYmtool(args, {}, "/dev/full", errors, inFolder), 1) << describe(args);
        EXPECT_EQ(testing::readBytes(errors),
                  prefix + "standard output: no space left on the device\n")
            << describe(args);
    }
}

} // namespace
} // namespace kvadron::ymtooltest
