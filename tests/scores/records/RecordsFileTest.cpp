#include "scores/records/RecordsFile.h"
#include "platform/text/FileErrors.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

#include <cstdlib>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kvadron {
namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

TEST(RecordsFile, TheShippedFileIsAnEmptyTable) {
    const char* source = std::getenv("KVADRON_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const fs::path shipped = fs::path(source) / "assets" / "res.res";
    const auto table = readRecords(shipped);
    for (const auto& entry : table) {
        EXPECT_EQ(entry, makeRecordEntry("", -1));
    }
    std::string expected;
    for (int i = 0; i < RecordCount; ++i) {
        expected += "..................-1\r\n";
    }
    EXPECT_EQ(testing::readBytes(shipped), expected);
}

TEST(RecordsFile, SortsAnEntryIntoTheFileKeepingItsBytes) {
    testing::TempFolder folder;
    const auto file = folder / "res.res";
    std::string text;
    for (int i = 0; i < RecordCount; ++i) {
        text += "..................-1\r\n";
    }
    testing::writeBytes(file, text);
    const std::string name = "\xC0\xED\xEE\xED\xE8\xEC\xF3\xF1"; // Анонимус
    insertIntoRecordsFile(file, makeRecordEntry(name, 1200));
    insertIntoRecordsFile(file, makeRecordEntry("", 300));

    std::string expected = name + "........1200\r\n" + std::string(17, '.') + "300\r\n";
    for (int i = 2; i < RecordCount; ++i) {
        expected += "..................-1\r\n";
    }
    EXPECT_EQ(testing::readBytes(file), expected);
}

TEST(RecordsFile, AShortFileReadsAsEmptyEntriesAndIsRewrittenWhole) {
    testing::TempFolder folder;
    const auto file = folder / "res.res";
    testing::writeBytes(file, "....................5\r\nab\r\n.............77");
    const auto table = readRecords(file);
    EXPECT_EQ(table[0], "....................5");
    EXPECT_EQ(table[1], "ab");
    EXPECT_EQ(table[2], ".............77");
    for (std::size_t i = 3; i < table.size(); ++i) {
        EXPECT_EQ(table[i], "");
    }

    insertIntoRecordsFile(file, makeRecordEntry("Me", 10));
    const auto after = readRecords(file);
    EXPECT_EQ(after[0], makeRecordEntry("Me", 10));
    std::string bytes = testing::readBytes(file);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), RecordCount);
}

TEST(RecordsFile, ReadsOnlyTwentyLines) {
    testing::TempFolder folder;
    const auto file = folder / "res.res";
    std::string text;
    for (int i = 0; i < 25; ++i) {
        std::string name = "L";
        name += std::to_string(i);
        text += makeRecordEntry(name, i) + "\r\n";
    }
    testing::writeBytes(file, text);
    const auto table = readRecords(file);
    EXPECT_EQ(table[19], makeRecordEntry("L19", 19));
    insertIntoRecordsFile(file, makeRecordEntry("Top", 1000));
    EXPECT_EQ(readRecords(file)[0], makeRecordEntry("Top", 1000));
    const std::string bytes = testing::readBytes(file);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), RecordCount);
}

TEST(RecordsFile, TheInsertionTellsHowManyLinesTheFileHadBeforeItsRewrite) {
    testing::TempFolder folder;
    const auto file = folder / "res.res";
    const auto emptyEntries = [](int count) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            text += makeRecordEntry("", -1) + "\r\n";
        }
        return text;
    };
    struct Case {
        std::string Text;
        std::size_t Lines;
    };
    const Case cases[] = {
        {"", 0},
        {emptyEntries(3), 3},
        {emptyEntries(RecordCount), 20},
        {emptyEntries(25) + "no end", 26},
    };
    for (const Case& c : cases) {
        testing::writeBytes(file, c.Text);
        EXPECT_EQ(insertIntoRecordsFile(file, makeRecordEntry("Me", 10)), RecordsLineCount{c.Lines})
            << c.Text;
        // The rewrite leaves the table's own twenty lines.
        EXPECT_EQ(insertIntoRecordsFile(file, makeRecordEntry("Me", 10)), RecordsLineCount{20})
            << c.Text;
    }
}

TEST(RecordsFile, AFileOfMoreLinesThanItsCountedPartSaysItHadMore) {
    testing::TempFolder folder;
    const auto file = folder / "res.res";
    std::string text;
    for (int i = 0; i < RecordCount; ++i) {
        text += makeRecordEntry("", -1) + "\r\n";
    }
    testing::writeBytes(file, text + std::string(RecordsCountedBytes, '\n') + "x");
    EXPECT_EQ(insertIntoRecordsFile(file, makeRecordEntry("Me", 10)),
              (RecordsLineCount{RecordCount + RecordsCountedBytes, true}));
    EXPECT_EQ(readRecords(file)[0], makeRecordEntry("Me", 10));
}

TEST(RecordsFile, ALineLongerThanAnyEntryIsRefusedAndTheFileKept) {
    const std::string entry = makeRecordEntry("", -1);
    const auto table = [&](std::size_t at, const std::string& line) {
        std::string text;
        for (std::size_t i = 1; i <= RecordCount; ++i) {
            text += (i == at ? line : entry) + "\r\n";
        }
        return text;
    };
    const std::string longest = std::string(RecordLineLimit - 4, 'a') + "1200";
    struct Case {
        std::string Text;
        std::size_t RefusedLine; // 0: read
    };
    const Case cases[] = {
        {table(1, longest), 0},
        {table(1, longest + "0"), 1},
        {table(20, std::string(3 << 20, '5')), 20},
        {std::string(3 << 20, '\0'), 1},
        {table(20, entry) + std::string(3 << 20, '5'), 0}, // past the table: dropped
    };
    testing::TempFolder folder;
    const auto file = folder / "res.res";
    for (const Case& c : cases) {
        testing::writeBytes(file, c.Text);
        const std::string refusal = "Не удалось прочитать файл «" + file.string() + "»: строка " +
                                    std::to_string(c.RefusedLine) + " длиннее " +
                                    std::to_string(RecordLineLimit) + " символов";
        for (const bool inserting : {false, true}) {
            try {
                if (inserting) {
                    insertIntoRecordsFile(file, makeRecordEntry("Me", 10));
                } else {
                    readRecords(file);
                }
                EXPECT_EQ(c.RefusedLine, 0u) << c.Text.size() << " bytes read";
            } catch (const InOutError& error) {
                EXPECT_EQ(error.what(), refusal) << c.Text.size() << " bytes";
                EXPECT_EQ(testing::readBytes(file), c.Text);
            }
        }
    }
}

TEST(RecordsFile, AHugeSparseFileIsRefusedAtItsFirstLine) {
    testing::TempFolder folder;
    const auto file = folder / "res.res";
    testing::writeBytes(file, "");
    std::filesystem::resize_file(file, std::uintmax_t{2} << 30);
    EXPECT_THROW(readRecords(file), InOutError);
    EXPECT_THROW(insertIntoRecordsFile(file, makeRecordEntry("Me", 10)), InOutError);
    EXPECT_EQ(std::filesystem::file_size(file), std::uintmax_t{2} << 30);
}

TEST(RecordsFile, AMissingFileIsAnInOutErrorAndIsNotCreated) {
    testing::TempFolder folder;
    const auto file = folder / "res.res";
    try {
        insertIntoRecordsFile(file, makeRecordEntry("Me", 10));
        ADD_FAILURE() << "sorted into a missing file";
    } catch (const InOutError& error) {
        EXPECT_THAT(error.what(), HasSubstr("res.res»"));
    }
    EXPECT_FALSE(fs::exists(file));
    EXPECT_THROW(readRecords(file), InOutError);
}

} // namespace
} // namespace kvadron
