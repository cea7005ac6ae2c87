#pragma once

#include <cstdint>

namespace kvadron::gamepad {

// The buttons of a pad that the game reads, named as on an Xbox-style pad (whatever their
// labels, by their place).
enum class PadButton : std::uint8_t { A, B, Back, Start, DpadUp, DpadDown, DpadLeft, DpadRight };

// The axes of the left stick; values run from -32768 (left, up) to 32767 (right, down).
enum class PadAxis : std::uint8_t { LeftX, LeftY };

// One thing that happened to a pad. Device tells the pads apart while they stay attached; a
// pad plugged in again may come back under another number.
struct GamepadEvent {
    enum class Kind : std::uint8_t { Added, Removed, ButtonDown, ButtonUp, AxisMoved };

    Kind Type = Kind::Added;
    std::int32_t Device = 0;
    PadButton Button = PadButton::A; // ButtonDown and ButtonUp only
    PadAxis Axis = PadAxis::LeftX;   // AxisMoved only
    std::int16_t Value = 0;          // AxisMoved only

    static GamepadEvent added(std::int32_t device) { return {Kind::Added, device}; }
    static GamepadEvent removed(std::int32_t device) { return {Kind::Removed, device}; }
    static GamepadEvent buttonDown(std::int32_t device, PadButton button) {
        return {Kind::ButtonDown, device, button};
    }
    static GamepadEvent buttonUp(std::int32_t device, PadButton button) {
        return {Kind::ButtonUp, device, button};
    }
    static GamepadEvent axisMoved(std::int32_t device, PadAxis axis, std::int16_t value) {
        return {Kind::AxisMoved, device, PadButton::A, axis, value};
    }
};

} // namespace kvadron::gamepad
