#include "scores/records/RecordsFile.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace kvadron {
namespace {

RecordsTable emptyTable() {
    RecordsTable table;
    table.fill(compact("", -1));
    return table;
}

// Twenty players with 2000, 1900, ..., 100 points.
RecordsTable fullTable() {
    RecordsTable table;
    for (int i = 0; i < RecordCount; ++i) {
        std::string name = "P";
        name += std::to_string(i + 1);
        table[static_cast<std::size_t>(i)] = compact(name, 2000 - 100 * i);
    }
    return table;
}

TEST(InsertEntry, TheFirstResultGoesFirstInAnEmptyTable) {
    const auto table = insertEntry(emptyTable(), compact("Anna", 0));
    EXPECT_EQ(table[0], compact("Anna", 0));
    for (std::size_t i = 1; i < table.size(); ++i) {
        EXPECT_EQ(table[i], compact("", -1));
    }
}

TEST(InsertEntry, EqualToTheTwentiethIsDroppedOneMoreReplacesIt) {
    EXPECT_EQ(insertEntry(fullTable(), compact("New", 100)), fullTable());

    auto expected = fullTable();
    expected[19] = compact("New", 101);
    EXPECT_EQ(insertEntry(fullTable(), compact("New", 101)), expected);
}

TEST(InsertEntry, GoesBelowOlderEntriesWithTheSameScore) {
    const auto table = insertEntry(fullTable(), compact("New", 1800)); // the third has 1800
    const auto old = fullTable();
    EXPECT_EQ(table[2], old[2]);
    EXPECT_EQ(table[3], compact("New", 1800));
    EXPECT_TRUE(std::equal(old.begin() + 3, old.begin() + 19, table.begin() + 4));
}

TEST(InsertEntry, AFileOutOfOrderComesOutInOrder) {
    RecordsTable shuffled = fullTable();
    std::reverse(shuffled.begin(), shuffled.end());
    std::swap(shuffled[3], shuffled[11]);
    shuffled[7] = compact("Tie", 1500); // P6 has 1500 too and comes later in the file
    const auto table = insertEntry(shuffled, compact("Low", 50));
    for (std::size_t i = 1; i < table.size(); ++i) {
        EXPECT_GE(getc(table[i - 1]), getc(table[i])) << i;
    }
    const auto tie = std::find(table.begin(), table.end(), compact("Tie", 1500));
    const auto p6 = std::find(table.begin(), table.end(), compact("P6", 1500));
    EXPECT_LT(tie, p6);
    EXPECT_EQ(std::find(table.begin(), table.end(), compact("Low", 50)), table.end());
}

TEST(InsertEntry, ShortEntriesCountAsZero) {
    RecordsTable table = emptyTable();
    table[5] = "";
    table[6] = "oops";
    const auto result = insertEntry(table, compact("Me", 5));
    EXPECT_EQ(result[0], compact("Me", 5));
    EXPECT_EQ(result[1], "");
    EXPECT_EQ(result[2], "oops");
    EXPECT_EQ(result[3], compact("", -1));
}

} // namespace
} // namespace kvadron
