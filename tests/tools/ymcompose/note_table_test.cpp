#include "tools/ymcompose/note_table.h"

#include <gtest/gtest.h>

namespace ymcompose {
namespace {

TEST(NoteTable, NoteNamesGiveTonePeriodsOfTheTwoMegahertzChip) {
    // period = 250000 / (2 * frequency), A-4 = 440 Hz, rounded to the nearest tick.
    const struct {
        const char* Name;
        std::uint16_t Period;
    } cases[] = {{"A-4", 284},  {"C-4", 478},  {"C#4", 451},
                 {"C-1", 3822}, {"B-0", 4050}, {"A-8", 18}};
    for (const auto& c : cases) {
        const auto note = parseNoteName(c.Name);
        ASSERT_TRUE(note) << c.Name;
        EXPECT_EQ(tonePeriod(noteFrequency(*note)), c.Period) << c.Name;
    }
}

TEST(NoteTable, MalformedNoteNamesAreRefused) {
    for (const char* name : {"H-4", "E#4", "B#2", "A-9", "a-4", "A4", "A--4", "C-"}) {
        EXPECT_FALSE(parseNoteName(name)) << name;
    }
    EXPECT_EQ(parseNoteName("A-4"), 57);
    EXPECT_EQ(parseNoteName("C-0"), 0);
}

TEST(NoteTable, TimerSettingsHitTheWantedRate) {
    // Prescaler 1 (divide by 4) and count 100 at the 2.5 MHz timer clock: 6250 events a second.
    const auto fast = timerFor(6250.0);
    ASSERT_TRUE(fast);
    EXPECT_EQ(fast->PrescalerCode, 1);
    EXPECT_EQ(fast->Count, 100);

    const auto drum = timerFor(10000.0); // exactly 25 clocks of 10
    ASSERT_TRUE(drum);
    EXPECT_EQ(drum->PrescalerCode, 2);
    EXPECT_EQ(drum->Count, 25);
    EXPECT_DOUBLE_EQ(drum->EventsPerSecond, 10000.0);

    const auto bass = timerFor(110.0); // 22727 clocks: 227 x 100 is nearest
    ASSERT_TRUE(bass);
    EXPECT_EQ(bass->PrescalerCode, 6);
    EXPECT_EQ(bass->Count, 227);

    EXPECT_FALSE(timerFor(40.0)); // would need more than 255 x 200 clocks
    EXPECT_FALSE(timerFor(0.0));
}

} // namespace
} // namespace ymcompose
