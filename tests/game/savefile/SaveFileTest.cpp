#include "game/savefile/SaveFile.h"
#include "platform/text/FileErrors.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>

namespace kvadron {
namespace {

using ::testing::HasSubstr;

// The state right after a new game has started: empty field, the piece at its spawn.
SavedGame freshGame(std::int32_t kind, std::int32_t next) {
    SavedGame game;
    game.Score = 0;
    game.PieceX = 5;
    game.PieceY = -2;
    game.PieceKind = kind;
    game.PieceTurn = 1;
    game.NextKind = next;
    game.SpareValue = 0;
    game.FallDelay = 500;
    return game;
}

std::vector<std::string> freshLines() {
    return formatSavedGame(freshGame(3, 6));
}

TEST(SaveFile, AFreshGameIsWrittenByteForByte) {
    testing::TempFolder folder;
    writeSavedGame(folder / "game.kvd", freshGame(3, 6));
    std::string expected;
    for (int i = 0; i < 200; ++i) {
        expected += "0\r\n";
    }
    expected += "0\r\n5\r\n-2\r\n3\r\n1\r\n6\r\n0\r\n500\r\n";
    EXPECT_EQ(testing::readBytes(folder / "game.kvd"), expected);
}

TEST(SaveFile, CellsGoColumnByColumn) {
    SavedGame game = freshGame(1, 1);
    game.Cells[20 * (3 - 1) + (7 - 1)] = 1; // column 3, row 7
    game.Cells[199] = 1;                    // column 10, row 20
    const auto lines = formatSavedGame(game);
    ASSERT_EQ(lines.size(), 208u);
    for (std::size_t i = 0; i < 200; ++i) {
        EXPECT_EQ(lines[i], (i + 1 == 47 || i + 1 == 200) ? "1" : "0") << "line " << i + 1;
    }
}

TEST(SaveFile, RoundTripsThroughAFile) {
    testing::TempFolder folder;
    SavedGame game = freshGame(7, 2);
    for (std::size_t i = 0; i < game.Cells.size(); i += 3) {
        game.Cells[i] = 1;
    }
    game.PieceY = -1;
    game.SpareValue = 42;
    game.Score = 12300;
    game.FallDelay = 1;
    writeSavedGame(folder / "a.kvd", game);
    EXPECT_EQ(readSavedGame(folder / "a.kvd"), game);

    game.Score = std::numeric_limits<std::int32_t>::min();
    game.SpareValue = std::numeric_limits<std::int32_t>::max();
    game.FallDelay = std::numeric_limits<std::int32_t>::max();
    game.PieceX = 9;
    game.PieceY = 19;
    writeSavedGame(folder / "a.kvd", game);
    EXPECT_EQ(readSavedGame(folder / "a.kvd"), game);
}

TEST(SaveFile, ReadsLooseLineEndsAndIgnoresWhatFollowsLine208) {
    testing::TempFolder folder;
    std::string text;
    for (const auto& line : freshLines()) {
        text += line + "\n";
    }
    testing::writeBytes(folder / "lf.kvd", text);
    EXPECT_EQ(readSavedGame(folder / "lf.kvd"), freshGame(3, 6));

    testing::writeBytes(folder / "more.kvd", text + "not a number\r\n\xFF\xFE");
    EXPECT_EQ(readSavedGame(folder / "more.kvd"), freshGame(3, 6));
}

TEST(SaveFile, AcceptsPlainDecimalSpellings) {
    auto lines = freshLines();
    lines[200] = "-0";
    lines[202] = "-02";
    lines[207] = "0500";
    const SavedGame game = parseSavedGame(lines, "game.kvd");
    EXPECT_EQ(game.Score, 0);
    EXPECT_EQ(game.PieceY, -2);
    EXPECT_EQ(game.FallDelay, 500);
}

struct Refusal {
    std::size_t Line; // counted from 1
    std::string Text;
    std::string Expected;
};

TEST(SaveFile, RefusesBadContentNamingFileAndLine) {
    const Refusal refusals[] = {
        {1, "", "ожидался символ «0» или «1»"},
        {57, "2", "ожидался символ «0» или «1»"},
        {100, " 1", "ожидался символ «0» или «1»"},
        {200, "01", "ожидался символ «0» или «1»"},
        {200, "1\r", "ожидался символ «0» или «1»"},
        {201, "", "ожидалось целое число"},
        {201, "12a", "ожидалось целое число"},
        {201, "+5", "ожидалось целое число"},
        {201, " 5", "ожидалось целое число"},
        {201, "5 ", "ожидалось целое число"},
        {201, "-", "ожидалось целое число"},
        {201, "0x10", "ожидалось целое число"},
        {201, "2147483648", "ожидалось целое число"},
        {201, "-2147483649", "ожидалось целое число"},
        {201, "99999999999999999999", "ожидалось целое число"},
        {202, "10", "ожидалось целое число от 0 до 9"},
        {202, "-1", "ожидалось целое число от 0 до 9"},
        {203, "-3", "ожидалось целое число от -2 до 19"},
        {203, "20", "ожидалось целое число от -2 до 19"},
        {204, "0", "ожидалось целое число от 1 до 7"},
        {204, "8", "ожидалось целое число от 1 до 7"},
        {205, "0", "ожидалось целое число от 1 до 4"},
        {205, "5", "ожидалось целое число от 1 до 4"},
        {206, "8", "ожидалось целое число от 1 до 7"},
        {207, "4.2", "ожидалось целое число"},
        {208, "0", "ожидалось целое число не меньше 1"},
        {208, "-500", "ожидалось целое число не меньше 1"},
    };
    for (const auto& refusal : refusals) {
        auto lines = freshLines();
        lines[refusal.Line - 1] = refusal.Text;
        try {
            parseSavedGame(lines, "game.kvd");
            ADD_FAILURE() << "accepted line " << refusal.Line << " \"" << refusal.Text << "\"";
        } catch (const ConversionError& error) {
            EXPECT_EQ(error.what(), "Файл «game.kvd», строка " + std::to_string(refusal.Line) +
                                        ": " + refusal.Expected);
        }
    }
}

TEST(SaveFile, AShortFileIsAnInOutErrorAtTheFirstMissingLine) {
    for (const std::size_t count : {0u, 1u, 200u, 207u}) {
        auto lines = freshLines();
        lines.resize(count);
        try {
            parseSavedGame(lines, "game.kvd");
            ADD_FAILURE() << count << " lines accepted";
        } catch (const InOutError& error) {
            EXPECT_THAT(error.what(),
                        HasSubstr("Файл «game.kvd», строка " + std::to_string(count + 1) + ": "));
        }
    }
}

TEST(SaveFile, AFileCutInsideItsLastLineIsRefusedAsAShortOneIs) {
    testing::TempFolder folder;
    std::string whole;
    for (const auto& line : freshLines()) {
        whole += line + "\r\n";
    }
    const std::size_t lastLine = whole.size() - std::string("500\r\n").size();
    struct Cut {
        std::size_t Length;
        std::string RefusedAt; // empty: loads
    };
    const Cut cuts[] = {
        {lastLine + 1, "строка 208: файл кончился посреди строки"}, // "5" of "500"
        {lastLine + 2, "строка 208: файл кончился посреди строки"},
        {lastLine + 3, "строка 208: файл кончился посреди строки"}, // "500", its end lost
        {lastLine + 4, "строка 208: файл кончился посреди строки"}, // CR without LF
        {lastLine, "строка 208: файл кончился раньше времени"},
        {lastLine - 2, "строка 208: файл кончился раньше времени"}, // inside line 207
        {3 * 150 + 1, "строка 152: файл кончился раньше времени"},  // inside line 151
        {whole.size(), ""},
    };
    for (const Cut& cut : cuts) {
        testing::writeBytes(folder / "cut.kvd", whole.substr(0, cut.Length));
        try {
            const SavedGame loaded = readSavedGame(folder / "cut.kvd");
            EXPECT_TRUE(cut.RefusedAt.empty()) << cut.Length << " bytes loaded";
            EXPECT_EQ(loaded, freshGame(3, 6));
        } catch (const InOutError& error) {
            EXPECT_THAT(error.what(), HasSubstr("cut.kvd», " + cut.RefusedAt)) << cut.Length;
            EXPECT_FALSE(cut.RefusedAt.empty()) << cut.Length << " bytes refused";
        }
    }
}

TEST(SaveFile, AFileWithLinesFarLongerThanAnyOfAGameIsRefusedThere) {
    std::string whole;
    for (const auto& line : freshLines()) {
        whole += line + "\r\n";
    }
    const auto withLine = [](std::size_t at, const std::string& text) {
        auto lines = freshLines();
        lines[at - 1] = text;
        std::string joined;
        for (const auto& line : lines) {
            joined += line + "\r\n";
        }
        return joined;
    };
    struct Hostile {
        std::string Text;
        std::string RefusedAt; // empty: loads
    };
    const Hostile files[] = {
        {std::string(3 << 20, '0'), "строка 1: строка длиннее 44 символов"},
        {withLine(201, std::string(44, '0')), ""}, // leading zeros within the limit
        {withLine(201, std::string(45, '0')), "строка 201: строка длиннее 44 символов"},
        {withLine(208, std::string(3 << 20, '5')), "строка 208: строка длиннее 44 символов"},
        {whole + std::string(3 << 20, '1'), ""}, // past line 208: not read
        {whole + std::string(3 << 20, '\n'), ""},
    };
    testing::TempFolder folder;
    for (const Hostile& hostile : files) {
        testing::writeBytes(folder / "hostile.kvd", hostile.Text);
        try {
            readSavedGame(folder / "hostile.kvd");
            EXPECT_TRUE(hostile.RefusedAt.empty()) << hostile.Text.size() << " bytes loaded";
        } catch (const InOutError& error) {
            EXPECT_THAT(error.what(), HasSubstr("hostile.kvd», " + hostile.RefusedAt));
            EXPECT_FALSE(hostile.RefusedAt.empty()) << hostile.Text.size() << " bytes refused";
        }
    }
}

TEST(SaveFile, TwoSparseGigabytesAreRefusedOrIgnoredAtOnce) {
    testing::TempFolder folder;
    const auto nothing = folder / "nothing.kvd";
    testing::writeBytes(nothing, "");
    std::filesystem::resize_file(nothing, std::uintmax_t{2} << 30);
    EXPECT_THROW(readSavedGame(nothing), InOutError);

    std::string whole;
    for (const auto& line : freshLines()) {
        whole += line + "\r\n";
    }
    const auto tail = folder / "tail.kvd";
    testing::writeBytes(tail, whole);
    std::filesystem::resize_file(tail, std::uintmax_t{2} << 30);
    EXPECT_EQ(readSavedGame(tail), freshGame(3, 6));
}

TEST(SaveFile, AFailedLoadLeavesTheCallersStateAlone) {
    testing::TempFolder folder;
    SavedGame bad = freshGame(2, 2);
    bad.Score = 900;
    auto lines = formatSavedGame(bad);
    lines[204] = "9"; // PieceTurn, after Score and the piece were already valid
    std::string text;
    for (const auto& line : lines) {
        text += line + "\r\n";
    }
    testing::writeBytes(folder / "bad.kvd", text);

    SavedGame state = freshGame(5, 4);
    const SavedGame before = state;
    try {
        state = readSavedGame(folder / "bad.kvd");
        ADD_FAILURE() << "loaded";
    } catch (const ConversionError& error) {
        EXPECT_THAT(error.what(), HasSubstr("bad.kvd», строка 205"));
    }
    EXPECT_EQ(state, before);
}

TEST(SaveFile, MissingFileIsAnInOutErrorNamingIt) {
    testing::TempFolder folder;
    try {
        readSavedGame(folder / "gone.kvd");
        ADD_FAILURE() << "read a missing file";
    } catch (const InOutError& error) {
        EXPECT_THAT(error.what(), HasSubstr("gone.kvd»"));
    }
}

TEST(SaveFile, SavingOverAnOldFileReplacesItWhole) {
    testing::TempFolder folder;
    testing::writeBytes(folder / "game.kvd", std::string(5000, '1'));
    writeSavedGame(folder / "game.kvd", freshGame(4, 4));
    EXPECT_EQ(testing::readBytes(folder / "game.kvd").size(),
              200u * 3 + 3 + 3 + 4 + 3 + 3 + 3 + 3 + 5);
}

} // namespace
} // namespace kvadron
