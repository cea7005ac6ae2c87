#pragma once

#include <gtest/gtest.h>

#include "player/CYmEngine.h"
#include "tests/chip/ChipTestSupport.h"

namespace kvadron::test {

// Everything of two engines playing the same song that decides what they play next: the frame
// sequencing, both effect slots, the time slices and the whole chip with its output accounting.
// `pendingSumsMayDiffer`: the sums of a sample still pending in the buffer are left out.
inline void expectSameEngineState(const CYmEngine& a, const CYmEngine& b,
                                  bool pendingSumsMayDiffer) {
    EXPECT_EQ(a.FrameCursor, b.FrameCursor);
    EXPECT_EQ(a.PlayedFrames, b.PlayedFrames);
    EXPECT_EQ(a.SongEnded.load(), b.SongEnded.load());
    EXPECT_EQ(a.FxVoice1, b.FxVoice1);
    EXPECT_EQ(a.FxVoice2, b.FxVoice2);
    EXPECT_EQ(a.FxPrescale1, b.FxPrescale1);
    EXPECT_EQ(a.FxPrescale2, b.FxPrescale2);
    EXPECT_EQ(a.FxKind1, b.FxKind1);
    EXPECT_EQ(a.FxKind2, b.FxKind2);
    EXPECT_EQ(a.FxSamplePos1, b.FxSamplePos1);
    EXPECT_EQ(a.FxSamplePos2, b.FxSamplePos2);
    EXPECT_EQ(a.FxValue1, b.FxValue1);
    EXPECT_EQ(a.FxValue2, b.FxValue2);
    EXPECT_EQ(a.FxLevel1, b.FxLevel1);
    EXPECT_EQ(a.FxLevel2, b.FxLevel2);
    EXPECT_EQ(a.FxClock1, b.FxClock1);
    EXPECT_EQ(a.FxClock2, b.FxClock2);
    EXPECT_EQ(a.FxPeriod1, b.FxPeriod1);
    EXPECT_EQ(a.FxPeriod2, b.FxPeriod2);
    EXPECT_EQ(a.FxStep1, b.FxStep1);
    EXPECT_EQ(a.FxStep2, b.FxStep2);
    EXPECT_EQ(a.FrameClock, b.FrameClock);
    EXPECT_EQ(a.SliceLen, b.SliceLen);

    ChipState chipB = b.Chip;
    if (pendingSumsMayDiffer) {
        chipB.LeftSum = a.Chip.LeftSum;
        chipB.RightSum = a.Chip.RightSum;
    }
    expectSameState(a.Chip, chipB);
    EXPECT_EQ(a.Chip.TickStep, b.Chip.TickStep);
    EXPECT_EQ(a.Chip.LevelWriteCount, b.Chip.LevelWriteCount);
    EXPECT_EQ(a.Chip.OutCapacity, b.Chip.OutCapacity);
    EXPECT_EQ(a.Chip.WriteSample, b.Chip.WriteSample);
}

} // namespace kvadron::test
