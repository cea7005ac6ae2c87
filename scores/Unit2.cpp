#include "scores/Unit2.h"

#include "platform/text/Cp1251.h"
#include "scores/records/RecordsFile.h"

namespace kvadron {

namespace {

constexpr ui::Colour TextColour{85, 85, 32};
constexpr int LineLeft = 10;
constexpr int LineStep = 16;
constexpr std::int32_t HiddenScore = -1;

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

void TForm2::sort(const std::string& entry) {
    insertIntoRecordsFile(RecordsFile, entry);
}

void TForm2::showe() {
    const RecordsTable table = readRecords(RecordsFile);
    for (int i = 0; i < RecordCount; ++i) {
        const std::string& line = table[static_cast<std::size_t>(i)];
        if (getc(line) != HiddenScore) {
            Image1.canvas().textOut(LineLeft, LineStep * i, fromCp1251(line));
        }
    }
}

void TForm2::SpeedButton1Click() {
    close();
}

} // namespace kvadron
