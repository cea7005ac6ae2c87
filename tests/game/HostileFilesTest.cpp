// The game's files as a careless copy, a full disk or a prank leaves them: each is refused in a
// box that names it, and the game plays on.
#include "tests/game/MainWindowFixture.h"

#include "scores/records/RecordsFile.h"

#include <QImage>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <string>

namespace kvadron::testing {
namespace {

// A sheet of flat colour, as the toolkit writes it.
std::string sheetBytes(int width, int height) {
    QImage sheet(width, height, QImage::Format_RGB32);
    sheet.fill(EmptyColour);
    sheet.save(QStringLiteral("scratch.bmp"), "BMP");
    return readBytes("scratch.bmp");
}

// A 51 x 18 sheet of 8 bits a pixel, packed, whose header promises more packed bytes than
// follow.
std::string cutPackedSheet() {
    const auto little = [](std::uint32_t value, int bytes) {
        std::string text;
        for (int i = 0; i < bytes; ++i) {
            text += static_cast<char>(value >> (8 * i) & 0xFF);
        }
        return text;
    };
    const std::uint32_t pixelsAt = 14 + 40 + 256 * 4;
    std::string bytes = "BM" + little(pixelsAt + 500, 4) + little(0, 4) + little(pixelsAt, 4);
    bytes += little(40, 4) + little(51, 4) + little(18, 4) + little(1, 2) + little(8, 2) +
             little(1, 4) + little(500, 4) + little(2835, 4) + little(2835, 4) + little(0, 8);
    bytes += std::string(256 * 4, '\x40');
    for (int i = 0; i < 10; ++i) {
        bytes += "\x10\x01"; // runs of 16, and no end
    }
    return bytes;
}

TEST_F(MainWindowTest, ATileSheetTooSmallOrCutShortIsRefusedInABoxAndTheGameStillPlays) {
    const std::string whole = sheetBytes(51, 18);
    const std::string wholeSize = std::to_string(whole.size());
    const std::string tooSmall = "Не удалось прочитать файл «img.bmp»: рисунок в нём размером ";
    const std::string cut = "Не удалось прочитать файл «img.bmp»: файл обрезан: в нём ";
    struct Sheet {
        std::string Bytes;
        std::string Refusal; // empty: taken
    };
    const Sheet sheets[] = {
        {sheetBytes(1, 1), tooSmall + "1×1, а плиткам игры нужно не меньше 51×18 точек"},
        {sheetBytes(50, 18), tooSmall + "50×18, а плиткам игры нужно не меньше 51×18 точек"},
        {sheetBytes(51, 17), tooSmall + "51×17, а плиткам игры нужно не меньше 51×18 точек"},
        {whole.substr(0, 1000), cut + "1000 байт, а рисунку размером 51×18 нужно " + wholeSize},
        {whole.substr(0, whole.size() - 1), cut + std::to_string(whole.size() - 1) +
                                                " байт, а рисунку размером 51×18 нужно " +
                                                wholeSize},
        {whole.substr(0, 54), cut + "54 байт, а рисунку размером 51×18 нужно " + wholeSize},
        {cutPackedSheet(), cut + "1098 байт, а рисунку размером 51×18 нужно 1578"},
        {"BM", "Не удалось прочитать файл «img.bmp»: в файле нет рисунка, который можно прочитать"},
        {whole, ""},
        {sheetBytes(60, 20), ""},
    };
    for (const Sheet& sheet : sheets) {
        writeBytes("img.bmp", sheet.Bytes);
        Dialogs.Errors.clear();
        create();
        if (sheet.Refusal.empty()) {
            EXPECT_TRUE(Dialogs.Errors.empty()) << sheet.Bytes.size() << " bytes";
            EXPECT_TRUE(Form1->Image1.hasPicture()) << sheet.Bytes.size() << " bytes";
        } else {
            EXPECT_EQ(Dialogs.Errors, std::vector<std::string>{sheet.Refusal});
            EXPECT_EQ(Form1->color(), ui::ButtonFace);
            EXPECT_FALSE(Form1->Image1.hasPicture());
        }
        start(2, 3);
        EXPECT_TRUE(Form1->Timer1.enabled());
        TearDown();
    }
}

std::string tableWithLine(std::size_t at, const std::string& line) {
    std::string text;
    for (std::size_t i = 1; i <= RecordCount; ++i) {
        text += (i == at ? line : std::string(18, '.') + "-1") + "\r\n";
    }
    return text;
}

TEST_F(MainWindowTest, ARecordsFileWithAHugeLineIsRefusedWithoutOpeningTheWindow) {
    create();
    start(1, 1);
    writeBytes("res.res", tableWithLine(2, std::string(4 << 20, '9')));
    Form1->SpeedButton3.click();
    const std::string refusal = "Не удалось прочитать файл «" +
                                (Folder.path() / "res.res").string() + "»: строка 2 длиннее " +
                                std::to_string(RecordLineLimit) + " символов";
    EXPECT_EQ(Dialogs.Errors, std::vector<std::string>{refusal});
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_TRUE(Form1->Timer1.enabled());

    // At the game over the result is told, and the file kept.
    const std::string before = readBytes("res.res");
    blockSpawnOfBar();
    Form1->handle([&] { Form1->Timer1Timer(); });
    ASSERT_EQ(Dialogs.Errors.size(), 2u);
    EXPECT_EQ(Dialogs.Errors[1], refusal + "\nРезультат этой игры (Анонимус, счёт 0) не попал в "
                                           "таблицу рекордов.");
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_EQ(readBytes("res.res"), before);
    Form1->SpeedButton2.click();
    EXPECT_TRUE(Form1->Timer1.enabled());
}

TEST_F(MainWindowTest, ARecordsFileGoingOnPastItsTableIsCutAtTheEntryAndSaysSo) {
    create();
    start(1, 1);
    writeBytes("res.res", tableWithLine(0, "") + std::string(RecordsCountedBytes + 1, '7'));
    blockSpawnOfBar();
    whenLoopRuns([&] { Form2->close(); });
    Form1->handle([&] { Form1->Timer1Timer(); });
    EXPECT_TRUE(Dialogs.Errors.empty());
    ASSERT_EQ(Dialogs.Messages.size(), 1u);
    EXPECT_NE(Dialogs.Messages[0].find("было строк: больше 21. Таблица хранит 20 результатов; "
                                       "строки после 20-й отброшены."),
              std::string::npos)
        << Dialogs.Messages[0];
    const std::string after = readBytes("res.res");
    EXPECT_EQ(std::count(after.begin(), after.end(), '\n'), 20);
}

TEST_F(MainWindowTest, ASavedGameOfHugeLinesIsRefusedAndTheGameGoesOn) {
    create();
    start(2, 6);
    writeBytes("huge.kvd", std::string(4 << 20, '0'));
    Dialogs.OpenNames = {(Folder.path() / "huge.kvd").string()};
    Form1->SpeedButton6.click();
    EXPECT_EQ(Dialogs.Errors,
              std::vector<std::string>{"Файл «" + (Folder.path() / "huge.kvd").string() +
                                       "», строка 1: строка длиннее 44 символов, в сохранённой "
                                       "игре таких не бывает"});
    EXPECT_EQ(game().PieceKind, 2);
    EXPECT_TRUE(Form1->Timer1.enabled());
}

} // namespace
} // namespace kvadron::testing
