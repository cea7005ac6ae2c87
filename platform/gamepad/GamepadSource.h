#pragma once

#include "platform/gamepad/GamepadEvent.h"

#include <optional>

namespace kvadron::gamepad {

// Where the events of the attached pads come from, oldest first. Pads that are attached when
// the source starts arrive as added, and so do those plugged in later. Used from one thread,
// the one that made it.
class GamepadSource {
public:
    virtual ~GamepadSource() = default;

    // The next event that has arrived, or nothing when none is waiting; never blocks.
    virtual std::optional<GamepadEvent> nextEvent() = 0;
};

} // namespace kvadron::gamepad
