// Plays the order list through the three channels: expands patterns into note events, spreads
// rows over frames by the speed groove, and asks each channel's voice for every frame.
#pragma once

#include "tools/ymcompose/channel_frame.h"
#include "tools/ymcompose/tune_model.h"
#include "tools/ymcompose/voice.h"

#include <array>
#include <vector>

namespace ymcompose {

using ChannelFrames = std::array<ChannelFrame, 3>;

struct SequencedSong {
    std::vector<ChannelFrames> Frames;
    std::size_t LoopFrame = 0;
};

// The events of the three channels, rows counted from the song start.
struct ExpandedOrder {
    std::array<std::vector<ChannelEvent>, 3> Events;
    int TotalRows = 0;
    int LoopRow = 0;
};

ExpandedOrder expandOrder(const Tune& tune);

SequencedSong sequenceTune(const Tune& tune, const DrumTimers& drumTimers);

} // namespace ymcompose
