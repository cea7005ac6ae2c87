#include "platform/text/Cp1251.h"
#include "scores/records/RecordsFile.h"

#include <gtest/gtest.h>
#include <limits>

namespace kvadron {
namespace {

TEST(MakeRecordEntry, PadsWithDotsToTwentyCharacters) {
    const std::string anonymous = toCp1251("Анонимус");
    struct Case {
        std::string Name;
        std::int32_t Score;
        std::string Entry;
    };
    const Case cases[] = {
        {"", 1200, "................1200"},
        {"", -1, "..................-1"},
        {"", 0, "...................0"},
        {anonymous, 100, anonymous + ".........100"},
        {anonymous, 1200, anonymous + "........1200"},
        {"x", std::numeric_limits<std::int32_t>::min(), "x........-2147483648"},
        {"two\r\nline", 7, "two  line..........7"}, // a line break would split the file
    };
    for (const auto& c : cases) {
        EXPECT_EQ(makeRecordEntry(c.Name, c.Score), c.Entry) << c.Name;
    }
    EXPECT_EQ(makeRecordEntry(anonymous, 100).size(), 20u);
}

TEST(MakeRecordEntry, CutsLongNamesSoThatADotAlwaysStandsBeforeTheScore) {
    const std::string pushkin = toCp1251("Александр Сергеевич Пушкин");
    const std::string cut = toCp1251("Александр Серге");
    struct Case {
        std::string Name;
        std::int32_t Score;
        std::string Entry;
    };
    const Case cases[] = {
        {pushkin, 1200, cut + ".1200"},
        {"ABCDEFGHIJKLMNOP7", 100, "ABCDEFGHIJKLMNOP.100"}, // its digit no longer joins the score
        {"Player12", 100, "Player12.........100"},
        {pushkin, std::numeric_limits<std::int32_t>::min(), toCp1251("Александ") + ".-2147483648"},
        {"ABCDEFGHIJ", std::numeric_limits<std::int32_t>::max(), "ABCDEFGHI.2147483647"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(makeRecordEntry(c.Name, c.Score), c.Entry) << c.Name;
        EXPECT_EQ(recordScore(makeRecordEntry(c.Name, c.Score)), c.Score) << c.Name;
    }
}

TEST(MakeRecordEntry, ControlCharactersOfTheNameBecomeSpaces) {
    struct Case {
        std::string Name;
        std::string Entry;
    };
    const Case cases[] = {
        {"a\tb", "a b................5"},
        {"\x1B[31mRed", " [31mRed...........5"}, // an escape sequence loses its escape
        {"bell\a", "bell ..............5"},
        {std::string("nul\0x", 5), "nul x..............5"},
        {"del\x7F", "del ...............5"},
        {"c1\x98", "c1 ................5"},                       // 0x98 stands for a C1 control
        {"\xC0\xFF\x80\x9F", "\xC0\xFF\x80\x9F...............5"}, // letters of the code page
    };
    for (const auto& c : cases) {
        EXPECT_EQ(makeRecordEntry(c.Name, 5), c.Entry) << c.Name;
    }
}

TEST(RecordScore, ReadsTheRunEndingAtCharacterTwenty) {
    struct Case {
        std::string Entry;
        std::int32_t Score;
    };
    const Case cases[] = {
        {"................1200", 1200},
        {"..................-1", -1},
        {"\xC0\xED\xEE\xED\xE8\xEC\xF3\xF1.........100", 100},
        {"...................x", 0},    // a letter at character 20
        {"ABCDEFGHIJKLMNOPQRSTUV5", 0}, // character 20 belongs to the name
        {"Player7.........1200", 1200}, // dots keep the name's digit out
        {"ABCDEFGHIJKLMNOP1234", 1234}, // digits of the name join the score
        {"Vasya-9.......-5-5-5", -555}, // any "-" in the run negates it
        {"...................-", 0},
        {"................-12-", -12},
        {"--------------------", 0},
        {"...................7 trailing", 7}, // only the first 20 characters count
        {"12345678901234567890", -350287150}, // wraps as 32-bit integers do
        {"99999999999999999999", 1661992959},
        {"..........4294967297", 1},
        {".........-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"", 0}, // short entries: no character 20
        {"1200", 0},
        {"..................1", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(recordScore(c.Entry), c.Score) << c.Entry;
    }
}

TEST(RecordScore, ReadsBackWhatMakeRecordEntryWrote) {
    for (const std::int32_t score : {0, 1, -1, 100, 99999, std::numeric_limits<std::int32_t>::max(),
                                     std::numeric_limits<std::int32_t>::min()}) {
        for (const std::string name : {"", "A", "\xC0\xED\xEE\xED\xE8\xEC\xF3\xF1"}) {
            EXPECT_EQ(recordScore(makeRecordEntry(name, score)), score) << name << " " << score;
        }
    }
}

} // namespace
} // namespace kvadron
