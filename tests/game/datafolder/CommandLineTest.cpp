#include "game/datafolder/CommandLine.h"
#include "game/datafolder/Usage.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace kvadron::testing {
namespace {

using Arguments = std::vector<std::string_view>;

struct OptionsCase {
    Arguments Given;
    ToolkitOptions Toolkit;
    std::string DataFolder;
    std::string UsageError;
};

TEST(CommandLineTest, TheGamesOptionsAreReadAndAnythingElseIsAUsageError) {
    using enum ToolkitOptions;
    const std::string noFolder = "kvadron: --data needs a folder (see kvadron --help)\n";
    const std::vector<OptionsCase> cases = {
        {{}, Present, "", ""},
        {{"--data", "/srv/k"}, Present, "/srv/k", ""},
        {{"--data=games/k"}, TakenOut, "games/k", ""},
        {{"-platform", "offscreen", "--data", "d", "-reverse", "--style=fusion"}, Present, "d", ""},
        {{"-style", "fusion", "-qwindowtitle", "--data"}, Present, "", ""},
        {{"--data"}, Present, "", noFolder},
        {{"--data="}, Present, "", noFolder},
        {{"--data", ""}, Present, "", noFolder},
        // Before any display is tried, so that no display cannot hide the mistake.
        {{"--bogus"}, Present, "", unknownArgumentMessage("--bogus")},
        {{"-platform", "xcb", "korobka.ym"}, Present, "", unknownArgumentMessage("korobka.ym")},
        {{"--stylish"}, Present, "", unknownArgumentMessage("--stylish")},
        // After the toolkit took its own, one it left is not the game's.
        {{"-platform", "xcb"}, TakenOut, "", unknownArgumentMessage("-platform")},
    };
    for (const OptionsCase& test : cases) {
        const GameOptions options = gameOptionsOf(test.Given, test.Toolkit);
        EXPECT_EQ(options.DataFolder, test.DataFolder) << test.Given.size();
        EXPECT_EQ(options.UsageError, test.UsageError) << test.Given.size();
    }
}

} // namespace
} // namespace kvadron::testing
