#include "platform/text/Cp1251.h"
#include "platform/text/FileErrors.h"
#include "scores/Unit2.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QImage>

namespace kvadron::testing {
namespace {

const QColor TextColour(85, 85, 32);

std::string line(const std::string& utf8Entry) {
    return toCp1251(utf8Entry) + "\r\n";
}

class RecordsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        qtApp();
        MainWindow.setColor(ui::Colour{90, 100, 110});
    }

    // Rows of the picture (16 pixels per entry) that hold text-coloured pixels.
    std::vector<int> entriesWithText() const {
        std::vector<int> entries;
        const ui::Canvas* picture = Form2.Image1.picture();
        for (int entry = 0; entry < 20 && picture != nullptr; ++entry) {
            bool found = false;
            for (int y = 16 * entry + 2; y < 16 * entry + 14 && !found; ++y) {
                for (int x = 0; x < picture->width() && !found; ++x) {
                    found = picture->pixel(x, y) == ui::Colour{85, 85, 32};
                }
            }
            if (found) {
                entries.push_back(entry);
            }
        }
        return entries;
    }

    WorkingFolder Folder;
    ScriptedDialogs Dialogs;
    ui::Form MainWindow{Dialogs, "main", 50, 50};
    TForm2 Form2{Dialogs, MainWindow};
};

TEST_F(RecordsWindowTest, IsTheWindowOfTheTable) {
    EXPECT_EQ(Form2.windowTitle().toStdString(), "Таблица рекордов");
    EXPECT_EQ(Form2.size(), QSize(223, 396));
    EXPECT_EQ(Form2.Image1.geometry(), QRect(16, 16, 193, 337));
    EXPECT_EQ(Form2.SpeedButton1.geometry(), QRect(80, 360, 57, 25));
    EXPECT_EQ(Form2.SpeedButton1.caption(), "Да");
    EXPECT_EQ(Form2.Image1.picture()->font().Height, 15); // 11 points
    EXPECT_FALSE(Form2.isVisible());
}

TEST_F(RecordsWindowTest, CompactCountsCharactersOfTheName) {
    EXPECT_EQ(Form2.compact("Анонимус", 1200), toCp1251("Анонимус") + "........1200");
    EXPECT_EQ(Form2.compact("Анонимус", 100), toCp1251("Анонимус") + ".........100");
    EXPECT_EQ(Form2.compact("", 1200), "................1200");
    EXPECT_EQ(Form2.getc(Form2.compact("Анонимус", 1200)), 1200);
}

TEST_F(RecordsWindowTest, ShoweDrawsEveryEntryButThoseReadingMinusOne) {
    std::string table =
        line("Анонимус........1200") + line("..................-1") + line("Вася.............100");
    for (int i = 3; i < 20; ++i) {
        table += line("..................-1");
    }
    writeBytes("res.res", table);
    Form2.showe();
    EXPECT_EQ(entriesWithText(), (std::vector<int>{0, 2}));
    // Text starts at x = 10: nothing to its left.
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 10; ++x) {
            EXPECT_EQ(Form2.Image1.picture()->pixel(x, y), ui::White);
        }
    }
    // Drawing again draws the same text over itself.
    const QImage first = Form2.Image1.picture()->image().copy();
    Form2.showe();
    EXPECT_EQ(Form2.Image1.picture()->image(), first);
}

TEST_F(RecordsWindowTest, EachLineIsDrawnOnACleanPlaceSoNothingOfAnEarlierTableStays) {
    std::string before = line("Александр Сергеевич Пушкин1200") + line("Вася............1200");
    std::string after = line("Вася.............500") + line("..................-1");
    for (int i = 2; i < 20; ++i) {
        before += line("..................-1");
        after += line("..................-1");
    }
    writeBytes("res.res", before);
    Form2.showe();
    writeBytes("res.res", after);
    Form2.showe();

    TForm2 fresh{Dialogs, MainWindow};
    fresh.showe();
    EXPECT_EQ(entriesWithText(), (std::vector<int>{0})); // the hidden line is blank too
    EXPECT_EQ(Form2.Image1.picture()->image(), fresh.Image1.picture()->image());
}

TEST_F(RecordsWindowTest, SortThenShoweInsertsInOrderOfScore) {
    std::string table = line("Первый..........3000") + line("Второй..........2000") +
                        line("Третий..........1000") + line("Четвёртый........500");
    for (int i = 4; i < 20; ++i) {
        table += line("..................-1");
    }
    writeBytes("res.res", table);
    Form2.sort(Form2.compact("Новый", 1000));
    const std::string text = readBytes("res.res");
    EXPECT_EQ(text.substr(0, 4 * 22), line("Первый..........3000") + line("Второй..........2000") +
                                          line("Третий..........1000") +
                                          line("Новый...........1000"));
}

TEST_F(RecordsWindowTest, AMissingFileRaisesTheInputOutputError) {
    EXPECT_THROW(Form2.showe(), InOutError);
    EXPECT_THROW(Form2.sort("x"), InOutError);
    EXPECT_FALSE(std::filesystem::exists("res.res"));
}

TEST_F(RecordsWindowTest, ShownModallyItTakesTheMainWindowColourAndLetsTheWhiteThrough) {
    std::string table = line("Анонимус........1200");
    for (int i = 1; i < 20; ++i) {
        table += line("..................-1");
    }
    writeBytes("res.res", table);
    Form2.showe();
    QImage shot;
    bool secondShowRefused = false;
    whenLoopRuns([&] {
        QApplication::processEvents();
        shot = Form2.grab().toImage();
        try {
            Form2.showModal();
        } catch (const std::exception&) {
            secondShowRefused = true;
        }
        Form2.SpeedButton1.click();
    });
    Form2.showModal();
    EXPECT_TRUE(secondShowRefused);
    EXPECT_FALSE(Form2.modal());
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(Form2.color(), MainWindow.color());
    EXPECT_EQ(QColor(shot.pixel(16 + 150, 16 + 200)), QColor(90, 100, 110)); // white: see-through
    bool textShown = false;
    for (int y = 16; y < 32 && !textShown; ++y) {
        for (int x = 26; x < 200 && !textShown; ++x) {
            textShown = QColor(shot.pixel(x, y)) == TextColour;
        }
    }
    EXPECT_TRUE(textShown);
}

} // namespace
} // namespace kvadron::testing
