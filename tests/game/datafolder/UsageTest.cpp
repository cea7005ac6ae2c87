#include "game/datafolder/Usage.h"

#include <gtest/gtest.h>
#include <kvadron/Version.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kvadron::testing {
namespace {

using Arguments = std::vector<std::string_view>;

TEST(UsageTest, HelpOrVersionIsAskedForByTheFirstOfThemAnywhere) {
    using enum CommandLineRequest;
    const std::vector<std::pair<Arguments, CommandLineRequest>> cases = {
        {{}, Play},
        {{"--help"}, Help},
        {{"-h"}, Help},
        {{"-style", "fusion", "--help"}, Help},
        {{"--version"}, Version},
        {{"-platform", "offscreen", "--version"}, Version},
        {{"--version", "--help"}, Version},
        {{"-h", "--version"}, Help},
        {{"--helpme"}, Play},
        {{"help"}, Play},
        {{"-v"}, Play},
        {{"--versions"}, Play},
    };
    for (const auto& [arguments, request] : cases) {
        EXPECT_EQ(requestOf(arguments), request)
            << (arguments.empty() ? std::string_view("(none)") : arguments.back());
    }
}

TEST(UsageTest, TheVersionLineNamesTheProgramAndTheBuiltVersion) {
    ASSERT_FALSE(Version.empty());
    EXPECT_EQ(versionText(), "kvadron " + std::string(Version) + "\n");
}

TEST(UsageTest, TheUsageSaysWhereTheRecordsAreKeptInEachCase) {
    const std::string text =
        usageText(ProgramEnvironment{"/opt/k/bin/kvadron", "/w", "", "/home/p", {}, 0, {}});
    EXPECT_EQ(text.rfind("usage: kvadron [--data FOLDER] [--help | --version]\n", 0), 0u);
    for (const char* part :
         {"with --data FOLDER, in FOLDER, and the records are FOLDER/res.res",
          "../share/kvadron beside the program's folder (here /opt/k/share/kvadron)",
          "$XDG_DATA_HOME/kvadron", "~/.local/share/kvadron (here /home/p/.local/share/kvadron)",
          "whatever folder it is started in", "never\n    overwrites the records",
          "open and save from the home", "not installed, in the folder it is started in",
          "1 when\nthe game cannot start", "2 for an unknown\nargument"}) {
        EXPECT_NE(text.find(part), std::string::npos) << part;
    }
    // Without a home or a program path there is nothing to show for "here".
    EXPECT_EQ(usageText(ProgramEnvironment{}).find("(here"), std::string::npos);
}

TEST(UsageTest, AnUnknownArgumentIsNamedWithAPointerToTheHelp) {
    EXPECT_EQ(unknownArgumentMessage("--fast"),
              "kvadron: unknown argument '--fast' (see kvadron --help)\n");
}

} // namespace
} // namespace kvadron::testing
