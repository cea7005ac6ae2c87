// Merges the three channels' requests of one frame into the frame's 16 register bytes,
// placing the timer effects in the effect slots of the "YM5!" or "YM6!" encoding.
#pragma once

#include "tools/ymcompose/channel_frame.h"
#include "tools/ymcompose/tune_model.h"
#include "tools/ymcompose/ym_image.h"

#include <array>
#include <cstdint>

namespace ymcompose {

// Keeps the values that a frame leaves unchanged (the period of a silent channel, the noise
// and envelope periods when nothing uses them), which also helps the packer.
class FrameWriter {
public:
    explicit FrameWriter(YmKind kind) : Kind(kind) {}

    RegisterFrame write(const std::array<ChannelFrame, 3>& channels);

private:
    YmKind Kind;
    std::array<std::uint16_t, 3> Periods{};
    std::uint8_t NoisePeriod = 1;
    std::uint16_t EnvPeriod = 0;
};

} // namespace ymcompose
