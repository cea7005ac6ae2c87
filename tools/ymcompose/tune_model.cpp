/*
 * Looks up a frame sequence by time, wrapping inside the loop or holding the last value.
 */
#include "tools/ymcompose/tune_model.h"

namespace ymcompose {

double FrameSequence::at(std::size_t t, double fallback) const {
    if (Values.empty()) {
        return fallback;
    }
    if (t < Values.size()) {
        return Values[t];
    }
    if (!LoopStart || *LoopStart >= Values.size()) {
        return Values.back();
    }
    const std::size_t loopLength = Values.size() - *LoopStart;
    // For "15 13 11 | 10 9", t = 6 gives 3 + 3 % 2 = 4, the value 9.
    return Values[*LoopStart + (t - *LoopStart) % loopLength];
}

} // namespace ymcompose
