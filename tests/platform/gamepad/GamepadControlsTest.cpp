// How the pads' buttons, d-pads and sticks fold into presses and releases of the controls.
#include "platform/gamepad/GamepadControls.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace kvadron::gamepad {

void PrintTo(const ControlChange& change, std::ostream* out) {
    static const char* const Names[ControlCount] = {"Left", "Right", "Up",    "Down",
                                                    "A",    "B",     "Start", "Back"};
    *out << Names[static_cast<std::size_t>(change.Which)] << (change.Pressed ? " down" : " up");
}

namespace {

using E = GamepadEvent;
using C = Control;

constexpr std::int32_t Pad1 = 3;
constexpr std::int32_t Pad2 = 7;

ControlChange down(Control control) {
    return {control, true};
}
ControlChange up(Control control) {
    return {control, false};
}

E stickX(std::int16_t value, std::int32_t pad = Pad1) {
    return E::axisMoved(pad, PadAxis::LeftX, value);
}
E stickY(std::int16_t value, std::int32_t pad = Pad1) {
    return E::axisMoved(pad, PadAxis::LeftY, value);
}

struct ControlsCase {
    std::string Name;
    std::vector<GamepadEvent> Events; // after Pad1 and Pad2 are added
    std::vector<ControlChange> Changes;
};

const std::vector<ControlsCase>& controlsCases() {
    static const std::vector<ControlsCase> cases = {
        {"each button is its control",
         {E::buttonDown(Pad1, PadButton::DpadLeft), E::buttonUp(Pad1, PadButton::DpadLeft),
          E::buttonDown(Pad1, PadButton::DpadRight), E::buttonDown(Pad1, PadButton::DpadUp),
          E::buttonDown(Pad1, PadButton::DpadDown), E::buttonDown(Pad1, PadButton::A),
          E::buttonDown(Pad1, PadButton::B), E::buttonDown(Pad1, PadButton::Start),
          E::buttonDown(Pad1, PadButton::Back)},
         {down(C::Left), up(C::Left), down(C::Right), down(C::Up), down(C::Down), down(C::A),
          down(C::B), down(C::Start), down(C::Back)}},
        {"the stick counts from half way and lets go inside a quarter",
         {stickX(-16383), stickX(-16384), stickX(-8192), stickX(-8191), stickX(16383),
          stickX(16384), stickX(8192), stickX(8191)},
         {down(C::Left), up(C::Left), down(C::Right), up(C::Right)}},
        {"a shaky push is one press",
         {stickX(-20000), stickX(-12000), stickX(-32768), stickX(-9000), stickX(-17000), stickX(0)},
         {down(C::Left), up(C::Left)}},
        {"a stick swung across lets go before it takes the other side",
         {stickX(-32768), stickX(32767)},
         {down(C::Left), up(C::Left), down(C::Right)}},
        {"up on the stick turns, down falls fast; the axes are apart",
         {stickY(-30000), stickX(30000), stickY(30000), stickY(0)},
         {down(C::Up), down(C::Right), up(C::Up), down(C::Down), up(C::Down)}},
        {"d-pad and stick together are one press, released by the last",
         {E::buttonDown(Pad1, PadButton::DpadDown), stickY(30000),
          E::buttonUp(Pad1, PadButton::DpadDown), stickY(0)},
         {down(C::Down), up(C::Down)}},
        {"two pads holding one direction are one press",
         {E::buttonDown(Pad1, PadButton::DpadLeft), stickX(-30000, Pad2),
          E::buttonUp(Pad1, PadButton::DpadLeft), stickX(0, Pad2)},
         {down(C::Left), up(C::Left)}},
        {"a pad that goes lets go of what it held, and only that",
         {E::buttonDown(Pad1, PadButton::A), stickX(-30000), E::buttonDown(Pad2, PadButton::A),
          E::removed(Pad1), E::buttonUp(Pad2, PadButton::A)},
         {down(C::A), down(C::Left), up(C::Left), up(C::A)}},
        {"a release without its press, a pad added twice and an unknown pad's removal do "
         "nothing",
         {E::buttonUp(Pad1, PadButton::B), E::added(Pad1), E::removed(11), stickX(0)},
         {}},
    };
    return cases;
}

TEST(GamepadControlsTest, foldsEventsIntoPressesAndReleases) {
    for (const ControlsCase& test : controlsCases()) {
        SCOPED_TRACE(test.Name);
        GamepadControls controls;
        for (const GamepadEvent& event : {E::added(Pad1), E::added(Pad2)}) {
            EXPECT_TRUE(controls.take(event).empty());
        }
        std::vector<ControlChange> changes;
        for (const GamepadEvent& event : test.Events) {
            for (const ControlChange change : controls.take(event)) {
                changes.push_back(change);
            }
        }
        EXPECT_EQ(changes, test.Changes);
    }
}

TEST(GamepadControlsTest, tellsThePadsAttachedAndWhetherAControlIsHeld) {
    GamepadControls controls;
    controls.take(E::added(Pad1));
    controls.take(E::added(Pad2));
    controls.take(E::added(Pad2));
    EXPECT_EQ(controls.padCount(), 2U);
    EXPECT_FALSE(controls.anyHeld());
    controls.take(stickY(30000, Pad2));
    EXPECT_TRUE(controls.anyHeld());
    controls.take(E::removed(Pad2));
    EXPECT_EQ(controls.padCount(), 1U);
    EXPECT_FALSE(controls.anyHeld());
}

} // namespace
} // namespace kvadron::gamepad
