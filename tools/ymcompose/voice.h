// One channel's instrument playback: turns the note that sounds, the frames since it began and
// the frames since its release into the channel's request for that frame.
#pragma once

#include "tools/ymcompose/channel_frame.h"
#include "tools/ymcompose/tune_model.h"

#include <optional>
#include <vector>

namespace ymcompose {

struct SoundingNote {
    const ChannelEvent* Event = nullptr; // the note event; never an Off event
    int FramesSinceStart = 0;
    std::optional<int> FramesSinceRelease;
};

// Timer settings of the digidrums, by sample number, as the frames will carry them.
using DrumTimers = std::vector<TimerSetting>;

ChannelFrame renderVoice(const Tune& tune, const DrumTimers& drumTimers, const SoundingNote& note);

} // namespace ymcompose
