/*
 * Checks the program's command-line texts by calling their functions directly with made-up
 * arguments and environments, so no process is started and no folder has to exist. Long texts are
 * searched for their important parts, while the short error message is compared whole.
 */
#include "game/datafolder/Usage.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace kvadron::testing {
namespace {

using Arguments = std::vector<std::string_view>;

TEST(UsageTest, HelpIsAskedForByEitherSpellingAnywhere) {
    // The whole argument must match: "--helpme" and "help" do not count, and an empty list asks
    // for nothing.
    const std::vector<std::pair<Arguments, bool>> cases = {
        {{}, false},           {{"--help"}, true},
        {{"-h"}, true},        {{"-style", "fusion", "--help"}, true},
        {{"--helpme"}, false}, {{"help"}, false},
    };
    for (const auto& [arguments, asks] : cases) {
        EXPECT_EQ(asksForHelp(arguments), asks) << arguments.size();
    }
}

TEST(UsageTest, TheUsageSaysWhereTheRecordsAreKeptInBothCases) {
    // The data home is empty here, so the records folder is derived from the home folder /home/p.
    const std::string text =
        usageText(ProgramEnvironment{"/opt/k/bin/kvadron", "/w", "", "/home/p"});
    // A search from the end limited to position 0 matches only at the very start.
    EXPECT_EQ(text.rfind("usage: kvadron [--help]\n", 0), 0u);
    for (const char* part :
         {"holds img.bmp, it plays there and the records are ./res.res",
          "../share/kvadron beside the\n    program's folder (here /opt/k/share/kvadron)",
          "$XDG_DATA_HOME/kvadron", "~/.local/share/kvadron (here /home/p/.local/share/kvadron)",
          "never overwrites the records", "open and save from the home folder"}) {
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
