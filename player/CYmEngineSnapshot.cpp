// Where playback stands, copied out of the engine and back: the fill state of the engine record
// and the playing part of the chip.
#include "chip/ChipSnapshot.h"
#include "player/CYmEngine.h"
#include "player/CYmEngineSongEffects.h"
#include "player/PlaybackSnapshot.h"

namespace kvadron {

void CYmEngine::saveSnapshot(PlaybackSnapshot& saved) const {
    saved.Slots[0] = {.Clock = FxClock1,
                      .Period = FxPeriod1,
                      .SamplePos = FxSamplePos1,
                      .Step = FxStep1,
                      .Voice = FxVoice1,
                      .Prescale = FxPrescale1,
                      .Kind = FxKind1,
                      .Value = FxValue1,
                      .Level = FxLevel1};
    saved.Slots[1] = {.Clock = FxClock2,
                      .Period = FxPeriod2,
                      .SamplePos = FxSamplePos2,
                      .Step = FxStep2,
                      .Voice = FxVoice2,
                      .Prescale = FxPrescale2,
                      .Kind = FxKind2,
                      .Value = FxValue2,
                      .Level = FxLevel2};
    saved.FrameClock = FrameClock;
    saved.SliceLen = SliceLen;
    saved.FrameCursor = FrameCursor;
    saved.PlayedFrames = PlayedFrames;
    saved.SongEnded = SongEnded.load();
    saveChipPlayback(Chip, saved.Chip);
}

void CYmEngine::restoreSnapshot(const PlaybackSnapshot& saved) {
    restoreSlot(firstSlot(*this), saved.Slots[0]);
    restoreSlot(secondSlot(*this), saved.Slots[1]);
    FrameClock = saved.FrameClock;
    SliceLen = saved.SliceLen;
    FrameCursor = saved.FrameCursor;
    PlayedFrames = saved.PlayedFrames;
    SongEnded = saved.SongEnded;
    restoreChipPlayback(Chip, saved.Chip);
}

} // namespace kvadron
