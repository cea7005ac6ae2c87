#include "game/savefile/SaveFile.h"

#include <gtest/gtest.h>

namespace kvadron {
namespace {

TEST(SavedGameFileName, FourthCharacterFromTheEndDecides) {
    struct Case {
        std::string Chosen;
        std::string Written;
    };
    const Case cases[] = {
        {"/home/p/game.kvd", "/home/p/game.kvd"},
        {"/home/p/game.txt", "/home/p/game.txt"},
        {"/home/p/game", "/home/p/game.kvd"},
        {"/home/p/game.ab", "/home/p/game.ab.kvd"},
        {"/home/p/game.data", "/home/p/game.data.kvd"},
        {"/home/p/.abc", "/home/p/.abc"},         // only that one character is looked at
        {"/home/p/игра.сэв", "/home/p/игра.сэв"}, // characters, not bytes
        {"/home/p/игра", "/home/p/игра.kvd"},
        {".abc", ".abc"}, // four characters: the shortest name kept as it is
        {"a.bc", "a.bc.kvd"},
        // Shorter than four characters: there is no fourth character from the end.
        {"", ".kvd"},
        {"a", "a.kvd"},
        {"ab.", "ab..kvd"},
        {"abc", "abc.kvd"},
        {".ab", ".ab.kvd"},
        {"ё.", "ё..kvd"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(savedGameFileName(c.Chosen), c.Written) << c.Chosen;
    }
}

} // namespace
} // namespace kvadron
