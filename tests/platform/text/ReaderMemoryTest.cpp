// Each reader of the game's text files holds little memory however big its file: it stops
// where its format ends, or refuses the file there.
#include "game/savefile/SaveFile.h"
#include "platform/text/FileErrors.h"
#include "platform/text/TextFile.h"
#include "scores/records/RecordsFile.h"
#include "tests/support/CountingAllocator.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace kvadron {
namespace {

// Hostile files are this big; the readers may hold an eighth of it at most.
constexpr std::size_t HostileBytes = std::size_t{8} << 20;
constexpr std::uint64_t MostHeld = HostileBytes / 8;

std::string linesOf(const std::string& line, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += line + "\r\n";
    }
    return text;
}

std::string savedGameText() {
    SavedGame game;
    game.PieceX = 5;
    game.PieceY = -2;
    game.PieceKind = game.PieceTurn = game.NextKind = 1;
    game.FallDelay = 500;
    std::string text;
    for (const std::string& line : formatSavedGame(game)) {
        text += line + "\r\n";
    }
    return text;
}

enum class Outcome { Read, Refused };

TEST(ReaderMemory, EachReaderHoldsLittleOfAHostileFile) {
    const std::string table = linesOf(std::string(18, '.') + "-1", RecordCount);
    struct Case {
        std::string Name;
        std::string Text;
        std::function<void(const std::filesystem::path&)> Read;
        Outcome Expected;
    };
    const auto showTable = [](const std::filesystem::path& file) { readRecords(file); };
    const auto insertEntry = [](const std::filesystem::path& file) {
        insertIntoRecordsFile(file, makeRecordEntry("Me", 10));
    };
    const auto loadGame = [](const std::filesystem::path& file) { readSavedGame(file); };
    const Case cases[] = {
        {"records, one huge line", std::string(HostileBytes, '7'), showTable, Outcome::Refused},
        {"records entry, one huge line", std::string(HostileBytes, '7'), insertEntry,
         Outcome::Refused},
        {"records, a table and a huge tail", table + std::string(HostileBytes, '\n'), showTable,
         Outcome::Read},
        {"records entry, a table and a huge tail", table + std::string(HostileBytes, '\n'),
         insertEntry, Outcome::Read},
        {"saved game, one huge line", std::string(HostileBytes, '0'), loadGame, Outcome::Refused},
        {"saved game, a huge last line", savedGameText() + std::string(HostileBytes, '0'), loadGame,
         Outcome::Read},
        {"saved game, huge lines", linesOf(std::string(HostileBytes / 1024, '1'), 1024), loadGame,
         Outcome::Refused},
    };
    testing::TempFolder folder;
    for (const Case& c : cases) {
        const auto file = folder.write("hostile.txt", c.Text);
        Outcome outcome = Outcome::Read;
        const std::uint64_t held = testing::peakBytesDuring([&] {
            try {
                c.Read(file);
            } catch (const InOutError&) {
                outcome = Outcome::Refused;
            }
        });
        EXPECT_EQ(outcome, c.Expected) << c.Name;
        EXPECT_LT(held, MostHeld) << c.Name;
    }
}

// Without limits the whole line is held, and the gauge sees it.
TEST(ReaderMemory, TheGaugeSeesAReaderThatKeepsAHugeLine) {
    testing::TempFolder folder;
    const auto file = folder.write("huge.txt", std::string(HostileBytes, '7'));
    const std::uint64_t held = testing::peakBytesDuring([&] { readTextLines(file); });
    EXPECT_GE(held, HostileBytes);
}

} // namespace
} // namespace kvadron
