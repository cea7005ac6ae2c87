#pragma once

#include "platform/gamepad/GamepadEvent.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace kvadron::gamepad {

// What the player does with the pads, whichever pad and whichever of its inputs: the four
// directions (the d-pad or the left stick) and four buttons.
enum class Control : std::uint8_t { Left, Right, Up, Down, A, B, Start, Back };
inline constexpr std::size_t ControlCount = 8;

struct ControlChange {
    Control Which;
    bool Pressed;

    bool operator==(const ControlChange&) const = default;
};

// The stick counts as a direction once it is pushed half way, and lets go of it only back
// inside a quarter of the way: a shaky push gives one press, not a flutter of them.
inline constexpr std::int16_t StickPressLevel = 16384;
inline constexpr std::int16_t StickReleaseLevel = 8192;

// Folds the events of any number of pads into presses and releases of the controls. A control
// is held while any input of any pad holds it: it is pressed when the first one takes it and
// released when the last one lets go, so the d-pad and the stick pressed together are one
// press. A pad that goes lets go of all it held.
class GamepadControls {
public:
    // The changes that the event makes, in order.
    std::vector<ControlChange> take(const GamepadEvent& event);

    // Pads attached now.
    std::size_t padCount() const { return Pads.size(); }
    // Some control is held now.
    bool anyHeld() const;

private:
    // A pad's inputs that hold a control, one bit each (Input in GamepadControls.cpp).
    using InputBits = std::uint16_t;

    void setInputs(InputBits& held, InputBits wanted, std::vector<ControlChange>& changes);

    std::map<std::int32_t, InputBits> Pads;
    std::array<int, ControlCount> Holders{};
};

} // namespace kvadron::gamepad
