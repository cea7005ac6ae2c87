#include "platform/gamepad/GamepadControls.h"

#include <algorithm>

namespace kvadron::gamepad {

namespace {

// The inputs of one pad that hold controls.
enum class Input : std::uint8_t {
    DpadLeft,
    DpadRight,
    DpadUp,
    DpadDown,
    StickLeft,
    StickRight,
    StickUp,
    StickDown,
    A,
    B,
    Start,
    Back
};
constexpr int InputCount = 12;

constexpr Control ControlOfInput[InputCount] = {
    Control::Left, Control::Right, Control::Up, Control::Down, Control::Left,  Control::Right,
    Control::Up,   Control::Down,  Control::A,  Control::B,    Control::Start, Control::Back};

constexpr std::uint16_t bit(Input input) {
    return static_cast<std::uint16_t>(1U << static_cast<unsigned>(input));
}

constexpr Input inputOf(PadButton button) {
    switch (button) {
    case PadButton::A:
        return Input::A;
    case PadButton::B:
        return Input::B;
    case PadButton::Back:
        return Input::Back;
    case PadButton::Start:
        return Input::Start;
    case PadButton::DpadUp:
        return Input::DpadUp;
    case PadButton::DpadDown:
        return Input::DpadDown;
    case PadButton::DpadLeft:
        return Input::DpadLeft;
    case PadButton::DpadRight:
        return Input::DpadRight;
    }
    return Input::A;
}

// The stick's inputs on one axis after it moved to `value`: a direction past the press level,
// none inside the release level, and between the two whatever it held before.
std::uint16_t stickInputs(std::uint16_t held, Input negative, Input positive, std::int16_t value) {
    const auto axisBits = static_cast<std::uint16_t>(bit(negative) | bit(positive));
    const auto others = static_cast<std::uint16_t>(held & ~axisBits);
    if (value <= -StickPressLevel) {
        return static_cast<std::uint16_t>(others | bit(negative));
    }
    if (value >= StickPressLevel) {
        return static_cast<std::uint16_t>(others | bit(positive));
    }
    if (value > -StickReleaseLevel && value < StickReleaseLevel) {
        return others;
    }
    return held;
}

} // namespace

std::vector<ControlChange> GamepadControls::take(const GamepadEvent& event) {
    std::vector<ControlChange> changes;
    switch (event.Type) {
    case GamepadEvent::Kind::Added:
        Pads.try_emplace(event.Device, InputBits{0});
        break;
    case GamepadEvent::Kind::Removed:
        if (const auto pad = Pads.find(event.Device); pad != Pads.end()) {
            setInputs(pad->second, 0, changes);
            Pads.erase(pad);
        }
        break;
    case GamepadEvent::Kind::ButtonDown: {
        InputBits& held = Pads[event.Device];
        setInputs(held, static_cast<InputBits>(held | bit(inputOf(event.Button))), changes);
        break;
    }
    case GamepadEvent::Kind::ButtonUp: {
        InputBits& held = Pads[event.Device];
        setInputs(held, static_cast<InputBits>(held & ~bit(inputOf(event.Button))), changes);
        break;
    }
    case GamepadEvent::Kind::AxisMoved: {
        InputBits& held = Pads[event.Device];
        const InputBits wanted =
            event.Axis == PadAxis::LeftX
                ? stickInputs(held, Input::StickLeft, Input::StickRight, event.Value)
                : stickInputs(held, Input::StickUp, Input::StickDown, event.Value);
        setInputs(held, wanted, changes);
        break;
    }
    }
    return changes;
}

bool GamepadControls::anyHeld() const {
    return std::any_of(Holders.begin(), Holders.end(), [](int holders) { return holders > 0; });
}

// Releases come before presses, so that a stick swung from one side to the other lets go of
// the first direction before it takes the second.
void GamepadControls::setInputs(InputBits& held, InputBits wanted,
                                std::vector<ControlChange>& changes) {
    for (int input = 0; input < InputCount; ++input) {
        const auto mask = static_cast<InputBits>(1U << static_cast<unsigned>(input));
        if ((held & mask) != 0 && (wanted & mask) == 0) {
            const Control control = ControlOfInput[input];
            if (--Holders[static_cast<std::size_t>(control)] == 0) {
                changes.push_back({control, false});
            }
        }
    }
    for (int input = 0; input < InputCount; ++input) {
        const auto mask = static_cast<InputBits>(1U << static_cast<unsigned>(input));
        if ((held & mask) == 0 && (wanted & mask) != 0) {
            const Control control = ControlOfInput[input];
            if (Holders[static_cast<std::size_t>(control)]++ == 0) {
                changes.push_back({control, true});
            }
        }
    }
    held = wanted;
}

} // namespace kvadron::gamepad
