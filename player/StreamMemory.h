#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/WaveOut.h"

namespace kvadron {

// What the device holds while the engine streams: both buffers and their headers. It lives
// apart from the engine, so that memory a device never gave back can outlive the engine.
struct StreamMemory {
    std::unique_ptr<std::uint8_t[]> Buffer1;
    std::unique_ptr<std::uint8_t[]> Buffer2;
    audio::WAVEHDR Header1;
    audio::WAVEHDR Header2;
};

// Keeps `memory` until the program ends: a device that still holds it may write to its headers
// whenever it lets the buffers go, even after the engine has gone.
void keepUntilExit(std::unique_ptr<StreamMemory> memory);

} // namespace kvadron
