/*
 * Checks against fixed numbers how volume steps, pans and master volume become the left and right
 * level of each channel. The settings helper makes one LevelSettings per case, buildLevelTables
 * fills a pair of tables indexed by channel and then step, and single entries or their sums are
 * compared. The tables are local to each test, so the tests can run in any order.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "chip/CYmGlobals.h"

namespace kvadron {
namespace {

// Left and right pan for A, then B, then C. Each side adds up to 438, so a 16-bit stereo scale is
// 32767 x 255 / 438 = 19076.
constexpr std::array<std::uint8_t, 6> DefaultPans = {255, 13, 170, 170, 13, 255};

LevelSettings settings(std::int32_t channels, std::uint8_t bits,
                       std::array<std::uint8_t, 6> pans = DefaultPans,
                       std::uint8_t masterVolume = 255) {
    LevelSettings settings;
    settings.Pans = pans;
    settings.Channels = channels;
    settings.BitsPerSample = bits;
    settings.MasterVolume = masterVolume;
    settings.MasterVolumeMax = 255;
    return settings;
}

TEST(VolumeTable, StepsZeroAndOneAreSilentAndTheTopIsFull) {
    EXPECT_EQ(VolumeTable[0], 0);
    EXPECT_EQ(VolumeTable[1], 0);
    EXPECT_EQ(VolumeTable[15], 3862);
    EXPECT_EQ(VolumeTable[31], 65535);
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
    EXPECT_EQ(roundHalfEven(4433.5), 4434);
    // This tie tells the rule from rounding halves upward, which would give 3; -2.5 below tells it
    // from rounding halves away from zero.
    EXPECT_EQ(roundHalfEven(2.5), 2);
    EXPECT_EQ(roundHalfEven(3.5), 4);
    EXPECT_EQ(roundHalfEven(3.4999), 3);
    EXPECT_EQ(roundHalfEven(-2.5), -2);
}

struct LevelCase {
    const char* Name;
    LevelSettings Settings;
    std::int32_t Scale;
    int Step;
    std::array<std::int32_t, 3> Left;  // A, B, C
    std::array<std::int32_t, 3> Right; // A, B, C
};

TEST(LevelTables, ReferenceValues) {
    // In mono the left table carries both sides summed: 9538 + 486 = 10024 for A. With all pans 0
    // the scale is 32767 x 255, undivided.
    const std::vector<LevelCase> cases = {
        {"stereo 16 step 31", settings(2, 16), 19076, 31, {19076, 12717, 973}, {973, 12717, 19076}},
        {"stereo 16 step 15", settings(2, 16), 19076, 15, {1124, 750, 57}, {57, 750, 1124}},
        {"stereo 8 step 31", settings(2, 8), 73, 31, {73, 49, 4}, {4, 49, 73}},
        {"mono 16 step 31", settings(1, 16), 9538, 31, {10024, 12717, 10024}, {486, 6359, 9538}},
        {"all pans 0", settings(2, 16, {0, 0, 0, 0, 0, 0}), 8355585, 31, {0, 0, 0}, {0, 0, 0}},
        {"master volume 0", settings(2, 16, DefaultPans, 0), 19076, 31, {0, 0, 0}, {0, 0, 0}},
        {"step 1 is silent", settings(2, 16), 19076, 1, {0, 0, 0}, {0, 0, 0}},
    };
    for (const LevelCase& levelCase : cases) {
        SCOPED_TRACE(levelCase.Name);
        LevelTable left{};
        LevelTable right{};
        buildLevelTables(levelCase.Settings, left, right);
        // The scale ignores the master volume: it stays 19076 in the case where that volume
        // silences every level.
        EXPECT_EQ(levelScale(levelCase.Settings), levelCase.Scale);
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(left[c][levelCase.Step], levelCase.Left[c]) << "channel " << c;
            EXPECT_EQ(right[c][levelCase.Step], levelCase.Right[c]) << "channel " << c;
        }
    }
}

TEST(LevelTables, ThreeFullChannelsStayBelowThePeak) {
    LevelTable left{};
    LevelTable right{};
    buildLevelTables(settings(2, 16), left, right);
    // 19076 + 12717 + 973 = 32766, one below the 16-bit peak, so rounding each level separately
    // does not push the sum over it.
    EXPECT_EQ(left[0][31] + left[1][31] + left[2][31], 32766);
    EXPECT_EQ(right[0][31] + right[1][31] + right[2][31], 32766);
    buildLevelTables(settings(2, 8), left, right);
    EXPECT_EQ(left[0][31] + left[1][31] + left[2][31], 126);
    buildLevelTables(settings(1, 16), left, right);
    EXPECT_EQ(left[0][31] + left[1][31] + left[2][31], 32765);
}

TEST(LevelTables, HalfMasterVolumeScalesByRootTwoLessOne) {
    LevelSettings half = settings(2, 16);
    half.MasterVolume = 1;
    half.MasterVolumeMax = 2;
    LevelTable left{};
    LevelTable right{};
    buildLevelTables(half, left, right);
    EXPECT_EQ(left[0][31], 7902); // 19076 x 0.41421...
    EXPECT_EQ(right[2][31], 7902);
}

} // namespace
} // namespace kvadron
