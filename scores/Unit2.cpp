#include "scores/Unit2.h"

#include "platform/text/Cp1251.h"
#include "platform/text/SystemErrorText.h"
#include "platform/ui/HandlerGuard.h"
#include "scores/records/RecordsFile.h"

#include <system_error>

namespace kvadron {

namespace {

constexpr ui::Colour TextColour{85, 85, 32};
constexpr int LineLeft = 10;
constexpr int LineStep = 16;
constexpr std::int32_t HiddenScore = -1;
constexpr auto TableLines = static_cast<std::size_t>(RecordCount);
// Virtual-key codes of the keys that close the window.
constexpr int EnterKey = 13;
constexpr int EscapeKey = 27;
constexpr int SpaceKey = 32;

// What became of the lines of a records file that did not have its 20.
std::string lineCountNote(const std::filesystem::path& file, const RecordsLineCount& lineCount) {
    std::string note = "В файле рекордов " + quotedFileName(file) +
                       " было строк: " + (lineCount.AtLeast ? "больше " : "") +
                       std::to_string(lineCount.Lines) + ". Таблица хранит " +
                       std::to_string(RecordCount) + " результатов; ";
    note += lineCount.Lines < TableLines
                ? "недостающие места записаны пустыми и считаются результатами в 0 очков."
                : "строки после " + std::to_string(RecordCount) + "-й отброшены.";
    return note;
}

} // namespace

TForm2::TForm2(ui::Dialogs& dialogs, const ui::Form& mainWindow, std::filesystem::path recordsFile)
    : Form(dialogs, "Таблица рекордов", 223, 396), Image1(this, 16, 16, 193, 337),
      SpeedButton1(*this, 80, 360, 57, 25, "Да", ui::Font{"Lucida Console", 15, true, TextColour},
                   [this] { SpeedButton1Click(); }),
      MainWindow(mainWindow), RecordsFile(std::move(recordsFile)) {
    Image1.setTransparent(true);
    handle([this] { FormCreate(); });
}

void TForm2::FormCreate() {
    ui::Font& font = Image1.canvas().font();
    font.Name = "Lucida Console";
    font.Height = ui::Font::heightFromPoints(11);
    font.Bold = false;
    font.Color = TextColour;
}

void TForm2::FormActivate() {
    setColor(MainWindow.color());
}

std::string TForm2::compact(const std::string& name, std::int32_t score) const {
    return kvadron::makeRecordEntry(toCp1251(name), score);
}

std::int32_t TForm2::getc(const std::string& entry) const {
    return kvadron::recordScore(entry);
}

std::filesystem::path TForm2::recordsPath() const {
    std::error_code unknown;
    std::filesystem::path full = std::filesystem::absolute(RecordsFile, unknown);
    return unknown ? RecordsFile : full;
}

void TForm2::sort(const std::string& entry) {
    const std::filesystem::path file = recordsPath();
    const RecordsLineCount lineCount =
        ui::whileDoing("Не удалось записать результат в таблицу рекордов",
                       [&] { return insertIntoRecordsFile(file, entry); });
    if (lineCount != RecordsLineCount{TableLines}) {
        dialogs().showMessage(lineCountNote(file, lineCount));
    }
}

void TForm2::showe() {
    const RecordsTable table = ui::whileDoing("Не удалось прочитать таблицу рекордов",
                                              [this] { return readRecords(recordsPath()); });
    ui::whileDoing("Не удалось нарисовать таблицу рекордов", [&] {
        ui::Canvas& canvas = Image1.canvas();
        canvas.fillRect(ui::Rect{0, 0, canvas.width(), LineStep * RecordCount}, ui::White);
        // From the last line up: the stand-in font's descenders reach a pixel or two into the
        // next line's place, where that line's background, drawn after them, would cut them.
        for (int i = RecordCount - 1; i >= 0; --i) {
            const std::string& line = table[static_cast<std::size_t>(i)];
            if (getc(line) != HiddenScore) {
                canvas.textOut(LineLeft, LineStep * i, fromCp1251(line));
            }
        }
    });
}

void TForm2::SpeedButton1Click() {
    close();
}

void TForm2::FormKeyDown(int key) {
    if (key == EscapeKey || key == EnterKey || key == SpaceKey) {
        close();
    }
}

} // namespace kvadron
