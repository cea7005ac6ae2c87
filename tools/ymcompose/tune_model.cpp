#include "tools/ymcompose/tune_model.h"

namespace ymcompose {

double FrameSequence::at(std::size_t t, double fallback) const {
    if (values.empty()) {
        return fallback;
    }
    if (t < values.size()) {
        return values[t];
    }
    if (!loopStart || *loopStart >= values.size()) {
        return values.back();
    }
    const std::size_t loopLength = values.size() - *loopStart;
    return values[*loopStart + (t - *loopStart) % loopLength];
}

} // namespace ymcompose
