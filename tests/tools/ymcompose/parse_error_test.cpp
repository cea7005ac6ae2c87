/*
 * Feeds the tune compiler sources that it must refuse and checks that each gives a TuneError with
 * the right line and a message that says what is wrong. Every source goes through compileText,
 * which parses and then compiles, so the cases need not say which of the two steps finds the
 * fault.
 */
#include "tests/tools/ymcompose/tune_sources.h"
#include "tools/ymcompose/tune_error.h"

#include <gtest/gtest.h>

namespace ymcompose {
namespace {

TEST(ParseError, NamesTheLineOfTheFault) {
    const std::string head = "speed 4\n"           // 1
                             "instrument lead\n"   // 2
                             "  volume 12 | 10\n"; // 3
    const struct {
        std::string Source;
        int Line;
        const char* Says;
    } cases[] = {
        {head + "pattern p\n  @lead C-4\n  H-4\n", 6, "H-4"},
        {head + "pattern p\n  @lead C-4:15 |\n", 5, "bar line"},
        {head + "pattern p\n  @piano C-4\n", 5, "unknown instrument 'piano'"},
        {head + "pattern p\n  C-4\n", 5, "before any @instrument"},
        {head + "pattern p\n  @lead C-4\n  A#0\norder\n p | p | p\n", 6, "below B-0"},
        {head + "  vibrato 3 20\n", 4, "vibrato"},
        {head + "  volume 16\n", 4, "volume"},
        {head + "pattern p\n @lead C-4\npattern q\n @lead C-4:2\norder\n p | q | p\n", 9,
         "1, 2 and 1 rows"},
        {head + "pattern p\n @lead C-4\norder\n p | p\n", 7, "three channels"},
        {head + "pattern p\n @lead C-4\norder\n p | p | nope\n", 7, "unknown pattern 'nope'"},
        {head + "title Ωmega\n", 4, "Windows-1251"},
        {"tempo 6\n" + head, 1, "unknown keyword 'tempo'"},
        // 32768 rows of 4 frames: few rows, but far more frames than a song may have.
        {head + "pattern p\n @lead C-4:1024\norder\n p*32 | p*32 | p*32\n", 7, "past 90000 frames"},
    };
    for (const auto& c : cases) {
        try {
            testing::compileText(c.Source);
            ADD_FAILURE() << "no error for:\n" << c.Source;
        } catch (const TuneError& error) {
            EXPECT_EQ(error.line(), c.Line) << error.what();
            const std::string message = error.what();
            // A backward search from position 0 can match only at the very start, so the line must
            // open the message.
            EXPECT_EQ(message.rfind("line " + std::to_string(c.Line) + ": ", 0), 0u) << message;
            EXPECT_NE(message.find(c.Says), std::string::npos) << message;
        }
    }
}

} // namespace
} // namespace ymcompose
