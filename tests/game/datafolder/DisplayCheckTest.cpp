#include "game/datafolder/DisplayCheck.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace kvadron::testing {
namespace {

struct DisplayCase {
    const char* Name;
    DisplayEnvironment Environment;
    std::vector<std::string_view> Arguments;
    bool Refused;
};

TEST(DisplayCheckTest, OnlyAStartWithNoDisplayAndNoChosenPlatformIsRefusedBeforeTheToolkit) {
    const std::vector<DisplayCase> cases = {
        {"nothing set (ssh, a console)", {}, {}, true},
        {"nothing set, other arguments", {}, {"-style", "fusion"}, true},
        {"X11", {":0", "", ""}, {}, false},
        {"Wayland", {"", "wayland-0", ""}, {}, false},
        {"platform by variable", {"", "", "offscreen"}, {}, false},
        {"platform by option", {}, {"-platform", "offscreen"}, false},
        {"platform by option, two dashes", {}, {"--platform", "offscreen"}, false},
        // Left to the toolkit, which says what is wrong with what was chosen.
        {"a display that may not answer", {":4077", "", ""}, {}, false},
        {"the option's value alone", {}, {"offscreen"}, true},
    };
    for (const DisplayCase& test : cases) {
        SCOPED_TRACE(test.Name);
        const auto message = noDisplayMessage(test.Environment, test.Arguments);
        EXPECT_EQ(message.has_value(), test.Refused);
        if (message) {
            EXPECT_EQ(
                *message,
                "kvadron: no X11 or Wayland display: DISPLAY and WAYLAND_DISPLAY are unset\n");
        }
    }
}

} // namespace
} // namespace kvadron::testing
