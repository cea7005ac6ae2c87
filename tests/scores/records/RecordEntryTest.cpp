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
        {"ABCDEFGHIJKLMNOPQ", 100, "ABCDEFGHIJKLMNOPQ100"},       // exactly 20: no dot
        {"ABCDEFGHIJKLMNOPQRSTUV", 5, "ABCDEFGHIJKLMNOPQRSTUV5"}, // longer: no dot either
        {"x", std::numeric_limits<std::int32_t>::min(), "x........-2147483648"},
        {"two\r\nlines", 7, "two  lines.........7"}, // a line break would split the file
    };
    for (const auto& c : cases) {
        EXPECT_EQ(makeRecordEntry(c.Name, c.Score), c.Entry) << c.Name;
    }
    EXPECT_EQ(makeRecordEntry(anonymous, 100).size(), 20u);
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
