#include "platform/text/FileErrors.h"
#include "platform/text/TextFile.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kvadron {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Lines = std::vector<std::string>;

TEST(SplitTextLines, LineEnds) {
    struct Case {
        std::string Text;
        Lines ExpectedLines;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"\r\n\r\n", {"", ""}},
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"a\rb\r\n", {"a\rb"}}, // a CR alone does not end a line
        {"a\r", {"a\r"}},
        {std::string("x\0y\r\n", 5), {std::string("x\0y", 3)}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(splitTextLines(c.Text), c.ExpectedLines) << c.Text;
    }
    EXPECT_THAT(splitTextLines("a\nb\nc", 2), ElementsAre("a", "b"));
}

TEST(ReadTextLines, ReadsBytesAsStored) {
    testing::TempFolder folder;
    testing::writeBytes(folder / "t.txt", "\xC0\xE1\r\n-1\r\nlast");
    EXPECT_THAT(readTextLines(folder / "t.txt"), ElementsAre("\xC0\xE1", "-1", "last"));
    EXPECT_THAT(readTextLines(folder / "t.txt", 2), ElementsAre("\xC0\xE1", "-1"));
}

TEST(ReadTextLines, StopsAfterTheLinesAskedFor) {
    testing::TempFolder folder;
    std::string big;
    for (int i = 0; i < 100000; ++i) {
        big += "line\r\n";
    }
    testing::writeBytes(folder / "big.txt", big);
    EXPECT_EQ(readTextLines(folder / "big.txt", 3).size(), 3u);
    EXPECT_EQ(readTextLines(folder / "big.txt").size(), 100000u);
}

TEST(ReadTextFile, TellsWhetherTheLastLineEndedAndHowManyLinesTheFileHas) {
    struct Case {
        std::string Text;
        std::size_t Keep;
        std::size_t Kept;
        bool LastLineEnded;
        std::size_t LineCount; // of the whole file
    };
    const Case cases[] = {
        {"", 3, 0, true, 0},
        {"a\r\nb\r\n", 3, 2, true, 2},
        {"a\r\nb", 3, 2, false, 2},        // stops inside line 2: cut
        {"a\r\n500\r", 2, 2, false, 2},    // the CR of the last end, without its LF
        {"a\nb\n", 2, 2, true, 2},         // loose line ends end lines too
        {"a\r\nb\r\nc", 2, 2, true, 3},    // the kept lines ended; more follows
        {"a\r\nb\r\n\r\n", 2, 2, true, 3}, // an empty line is a line
        {"a\r\nb\r\nc\r\nd", 1, 1, true, 4},
    };
    testing::TempFolder folder;
    for (const Case& c : cases) {
        const auto file = folder.write("t.txt", c.Text);
        const TextFileLines kept = readTextFile(file, TextLimits{.KeepLines = c.Keep});
        EXPECT_EQ(kept.Lines.size(), c.Kept) << c.Text;
        EXPECT_EQ(kept.LastLineEnded, c.LastLineEnded) << c.Text;
        EXPECT_EQ(kept.LineCount, c.Kept) << c.Text;
        const TextFileLines counted =
            readTextFile(file, TextLimits{.KeepLines = c.Keep, .CountBytes = AnyLength});
        EXPECT_EQ(counted.Lines, kept.Lines) << c.Text;
        EXPECT_EQ(counted.LastLineEnded, c.LastLineEnded) << c.Text;
        EXPECT_EQ(counted.LineCount, c.LineCount) << c.Text;
    }
}

TEST(ReadTextFile, CountsTheLinesOfABigFileKeepingOnlyThoseAskedFor) {
    testing::TempFolder folder;
    std::string big;
    for (int i = 0; i < 100000; ++i) {
        big += "line\r\n";
    }
    const TextFileLines read = readTextFile(folder.write("big.txt", big + "last"),
                                            TextLimits{.KeepLines = 20, .CountBytes = AnyLength});
    EXPECT_EQ(read.Lines.size(), 20u);
    EXPECT_EQ(read.LineCount, 100001u);
}

TEST(ReadTextFile, StopsAtALineLongerThanTheLimitAndCountsOnlyAsFarAsAsked) {
    struct Case {
        std::string Text;
        TextLimits Limits;
        Lines Kept;
        std::size_t LongLine;
        std::size_t LineCount;
        bool MoreFollows;
    };
    const Case cases[] = {
        {"abc\r\nabcd\r\nx\r\n", {.KeepLines = 3, .LineBytes = 3}, {"abc"}, 2, 1, false},
        {"abc\nabc", {.KeepLines = 3, .LineBytes = 3}, {"abc", "abc"}, 0, 2, false},
        {"abc\r", {.KeepLines = 3, .LineBytes = 3}, {}, 1, 0, false}, // a CR without LF stays
        {"abc\r\r\n", {.KeepLines = 3, .LineBytes = 3}, {}, 1, 0, false},
        {std::string(5000, 'x'), {.KeepLines = 1, .LineBytes = 100}, {}, 1, 0, false},
        // Lines after the kept ones are only counted, whatever their length.
        {"a\r\n" + std::string(5000, 'x'), {.KeepLines = 1, .LineBytes = 1}, {"a"}, 0, 1, true},
        {"a\r\nbb\r\nc", {.KeepLines = 1, .LineBytes = 1, .CountBytes = 5}, {"a"}, 0, 3, false},
        {"a\r\nbb\r\nc", {.KeepLines = 1, .LineBytes = 1, .CountBytes = 4}, {"a"}, 0, 2, true},
        {"a\r\nbb\r\nc", {.KeepLines = 1, .LineBytes = 1, .CountBytes = 2}, {"a"}, 0, 2, true},
    };
    testing::TempFolder folder;
    for (const Case& c : cases) {
        const TextFileLines read = readTextFile(folder.write("t.txt", c.Text), c.Limits);
        EXPECT_EQ(read.Lines, c.Kept) << c.Text.substr(0, 20);
        EXPECT_EQ(read.LongLine, c.LongLine) << c.Text.substr(0, 20);
        EXPECT_EQ(read.LineCount, c.LineCount) << c.Text.substr(0, 20);
        EXPECT_EQ(read.MoreFollows, c.MoreFollows) << c.Text.substr(0, 20);
    }
}

TEST(ReadTextLines, RefusesAHugeLineNamingTheFileTheLineAndTheLimit) {
    testing::TempFolder folder;
    const auto sparse = folder / "sparse.txt";
    testing::writeBytes(sparse, "short\r\n");
    // Two gigabytes of nothing after the first line, in no time and no disk space.
    std::filesystem::resize_file(sparse, std::uintmax_t{2} << 30);
    try {
        readTextLines(sparse, 20, 124);
        ADD_FAILURE() << "read a line of two gigabytes";
    } catch (const InOutError& error) {
        EXPECT_EQ(std::string(error.what()), "Не удалось прочитать файл «" + sparse.string() +
                                                 "»: строка 2 длиннее 124 символов");
    }
    EXPECT_THAT(readTextLines(sparse, 1, 124), ElementsAre("short"));
}

TEST(ReadTextLines, RefusesWhatIsNotAReadableRegularFile) {
    testing::TempFolder folder;
    const auto fifo = folder / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const auto& path :
         {folder / "missing.txt", folder.path(), fifo, std::filesystem::path("/dev/zero")}) {
        try {
            readTextLines(path);
            ADD_FAILURE() << "read " << path;
        } catch (const InOutError& error) {
            EXPECT_THAT(error.what(), HasSubstr("«" + path.string() + "»"));
        }
    }
}

} // namespace
} // namespace kvadron
