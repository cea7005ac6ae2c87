// Songs without effects ("YM2!", "YM3!", "YM3b"): one register frame per frame period.
#include "player/CYmEngine.h"
#include "player/CYmEngineFrameRegisters.h"
#include "player/CYmEngineSongSteps.h"

namespace kvadron {

void CYmEngine::FillPlain() {
    Chip.OutCount = 0;
    // A frame that the previous buffer cut off plays to its end first.
    if (Chip.MidFrame != 0) {
        RunFrame();
        if (Chip.MidFrame != 0) {
            return;
        }
    }
    if (songEndReached(*this)) {
        return;
    }
    do {
        FeedFrame();
        RunFrame();
        if (Chip.MidFrame == 0 && songEndReached(*this)) {
            return;
        }
        wrapLoop(*this);
    } while (Chip.OutCount != Chip.OutCapacity);
}

void CYmEngine::FeedFrame() {
    writeFrameRegisters(Chip, takeInterleavedFrame<PlainFrameBytes>(*this));
    PlayedFrames += 1;
}

} // namespace kvadron
