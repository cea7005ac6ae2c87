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
