#include "scores/records/RecordsFile.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace kvadron {
namespace {

RecordsTable emptyTable() {
    RecordsTable table;
    table.fill(makeRecordEntry("", -1));
    return table;
}

// Twenty players with 2000, 1900, ..., 100 points.
RecordsTable fullTable() {
    RecordsTable table;
    for (int i = 0; i < RecordCount; ++i) {
        std::string name = "P";
        name += std::to_string(i + 1);
        table[static_cast<std::size_t>(i)] = makeRecordEntry(name, 2000 - 100 * i);
    }
    return table;
}

TEST(InsertEntry, TheFirstResultGoesFirstInAnEmptyTable) {
    const auto table = insertEntry(emptyTable(), makeRecordEntry("Anna", 0));
    EXPECT_EQ(table[0], makeRecordEntry("Anna", 0));
    for (std::size_t i = 1; i < table.size(); ++i) {
        EXPECT_EQ(table[i], makeRecordEntry("", -1));
    }
}

TEST(InsertEntry, EqualToTheTwentiethIsDroppedOneMoreReplacesIt) {
    EXPECT_EQ(insertEntry(fullTable(), makeRecordEntry("New", 100)), fullTable());

    auto expected = fullTable();
    expected[19] = makeRecordEntry("New", 101);
    EXPECT_EQ(insertEntry(fullTable(), makeRecordEntry("New", 101)), expected);
}

TEST(InsertEntry, GoesBelowOlderEntriesWithTheSameScore) {
    const auto table = insertEntry(fullTable(), makeRecordEntry("New", 1800)); // the third has 1800
    const auto old = fullTable();
    EXPECT_EQ(table[2], old[2]);
    EXPECT_EQ(table[3], makeRecordEntry("New", 1800));
    EXPECT_TRUE(std::equal(old.begin() + 3, old.begin() + 19, table.begin() + 4));
}

TEST(InsertEntry, AFileOutOfOrderComesOutInOrder) {
    RecordsTable shuffled = fullTable();
    std::reverse(shuffled.begin(), shuffled.end());
    std::swap(shuffled[3], shuffled[11]);
    shuffled[7] = makeRecordEntry("Tie", 1500); // P6 has 1500 too and comes later in the file
    const auto table = insertEntry(shuffled, makeRecordEntry("Low", 50));
    for (std::size_t i = 1; i < table.size(); ++i) {
        EXPECT_GE(recordScore(table[i - 1]), recordScore(table[i])) << i;
    }
    const auto tie = std::find(table.begin(), table.end(), makeRecordEntry("Tie", 1500));
    const auto p6 = std::find(table.begin(), table.end(), makeRecordEntry("P6", 1500));
    EXPECT_LT(tie, p6);
    EXPECT_EQ(std::find(table.begin(), table.end(), makeRecordEntry("Low", 50)), table.end());
}

TEST(InsertEntry, ShortEntriesCountAsZero) {
    RecordsTable table = emptyTable();
    table[5] = "";
    table[6] = "oops";
    const auto result = insertEntry(table, makeRecordEntry("Me", 5));
    EXPECT_EQ(result[0], makeRecordEntry("Me", 5));
    EXPECT_EQ(result[1], "");
    EXPECT_EQ(result[2], "oops");
    EXPECT_EQ(result[3], makeRecordEntry("", -1));
}

} // namespace
} // namespace kvadron
