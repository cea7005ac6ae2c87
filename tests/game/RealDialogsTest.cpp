// Saving and the end of a game as the player meets them, through the real dialogs and boxes on
// Qt's offscreen platform: what is asked and told, and what reaches the files.
#include "game/SavedGameTransfer.h"
#include "platform/qt/QtDialogs.h"
#include "platform/text/Cp1251.h"
#include "tests/game/RealDialogsGame.h"
#include "tests/support/ModalScript.h"

#include <filesystem>
#include <limits>
#include <map>

namespace kvadron::testing {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Stands for the saved game of the moment in a table of expected files.
constexpr const char* TheGame = "<the game>";
// Stands for the folder of the case in expected texts.
constexpr const char* TheFolder = "<folder>";

// Lines of a text file (UTF-8, written in the code page), each with its CR LF.
std::string linesText(const Strings& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += toCp1251(line) + "\r\n";
    }
    return text;
}

Strings withEmptyLines(Strings lines, std::size_t count) {
    lines.resize(lines.size() + count);
    return lines;
}

// A records file of these entries, then entries that read as -1 up to `lines` lines.
std::string recordsText(Strings entries, std::size_t lines = 20) {
    entries.resize(std::max(lines, entries.size()), "..................-1");
    return linesText(entries);
}

std::string withFolder(std::string text, const fs::path& folder) {
    for (auto at = text.find(TheFolder); at != std::string::npos; at = text.find(TheFolder)) {
        text.replace(at, std::string_view(TheFolder).size(), folder.string());
    }
    return text;
}

// The game with a game running.
class PlayedGame : public RealDialogsGame {
public:
    PlayedGame() { startGame(); }

    void endGame(std::int32_t score) {
        game().Score = score;
        RealDialogsGame::endGame();
    }

    void save() { form().SpeedButton5.click(); }

    // The files of the folder but the tile sheet, with their bytes.
    std::map<std::string, std::string> files() const {
        std::map<std::string, std::string> found;
        for (const auto& entry : fs::directory_iterator(folder())) {
            const std::string name = entry.path().filename().string();
            if (name != "img.bmp") {
                found[name] = readBytes(entry.path());
            }
        }
        return found;
    }

    std::string savedGameBytes() {
        std::string bytes;
        for (const auto& line : formatSavedGame(toSavedGame(game()))) {
            bytes += line + "\r\n";
        }
        return bytes;
    }
};

enum class Command { Save, GameOver, TwoGameOvers };

struct DialogCase {
    std::string Name;
    std::map<std::string, std::string> FilesBefore; // besides the empty table
    Command Do;
    std::function<std::vector<ModalStep>(PlayedGame&)> Steps;
    Strings Seen;
    std::map<std::string, std::string> FilesAfter; // every file but the tile sheet
};

constexpr std::int32_t FinalScore = 1200;
constexpr auto ReadOnlyMarker = "<read-only>";

const std::vector<DialogCase>& dialogCases() {
    static const std::vector<DialogCase> cases = {
        {"a new name gets .kvd and no question",
         {},
         Command::Save,
         [](PlayedGame&) { return std::vector<ModalStep>{chooseFile("fresh")}; },
         {"save dialog → fresh"},
         {{"res.res", recordsText({})}, {"fresh.kvd", TheGame}}},
        {"the .kvd the name will get is asked about; no returns to the dialog",
         {{"old.kvd", "keep\r\n"}},
         Command::Save,
         [](PlayedGame&) {
             return std::vector<ModalStep>{chooseFile("old"), answerBox("Нет"), cancelFileDialog()};
         },
         {"save dialog → old", "box: Файл «old.kvd» уже существует. Заменить его? → Нет",
          "save dialog → cancel"},
         {{"res.res", recordsText({})}, {"old.kvd", "keep\r\n"}}},
        {"yes replaces it",
         {{"old.kvd", "keep\r\n"}},
         Command::Save,
         [](PlayedGame&) {
             return std::vector<ModalStep>{chooseFile("old"), answerBox("Да")};
         },
         {"save dialog → old", "box: Файл «old.kvd» уже существует. Заменить его? → Да"},
         {{"res.res", recordsText({})}, {"old.kvd", TheGame}}},
        {"a name kept as typed is asked about as typed; after no, another name",
         {{"notes.txt", "my notes\r\n"}},
         Command::Save,
         [](PlayedGame&) {
             return std::vector<ModalStep>{chooseFile("notes.txt"), answerBox("Нет"),
                                           chooseFile("other")};
         },
         {"save dialog → notes.txt", "box: Файл «notes.txt» уже существует. Заменить его? → Нет",
          "save dialog → other"},
         {{"res.res", recordsText({})}, {"notes.txt", "my notes\r\n"}, {"other.kvd", TheGame}}},
        {"a file of the bare name is not the one written, so nothing is asked",
         {{"old", "bare\r\n"}},
         Command::Save,
         [](PlayedGame&) { return std::vector<ModalStep>{chooseFile("old")}; },
         {"save dialog → old"},
         {{"res.res", recordsText({})}, {"old", "bare\r\n"}, {"old.kvd", TheGame}}},
        {"a game that ends while the dialog is open is not saved",
         {},
         Command::Save,
         [](PlayedGame& played) {
             return std::vector<ModalStep>{
                 whileFileDialogOpen([&played] { played.endGame(FinalScore); }),
                 typeIntoInputBox("Вася"), closeWindow(), chooseFile("late"), answerBox()};
         },
         {"save dialog → left open", "input: Введите ваше имя → Вася", "window: Таблица рекордов",
          "save dialog → late", "box: Нечего сохранять :("},
         {{"res.res", recordsText({"Вася............1200"})}}},
        {"the name box takes no more characters than leave a dot before the score",
         {},
         Command::GameOver,
         [](PlayedGame&) {
             return std::vector<ModalStep>{typeIntoInputBox("Александр Сергеевич Пушкин"),
                                           closeWindow()};
         },
         {"input: Введите ваше имя → Александр Серге", "window: Таблица рекордов"},
         {{"res.res", recordsText({"Александр Серге.1200"})}}},
        {"a table that cannot be written is named in full, with the result it lost",
         {{"res.res", ReadOnlyMarker}},
         Command::GameOver,
         [](PlayedGame&) {
             return std::vector<ModalStep>{typeIntoInputBox("Вася"), answerBox()};
         },
         {"input: Введите ваше имя → Вася",
          "box: Не удалось записать файл «<folder>/res.res»: файл доступен только для чтения\n"
          "Результат этой игры (Вася, счёт 1200) не попал в таблицу рекордов."},
         {{"res.res", recordsText({})}}},
        {"a short table is told about once, when it has its twenty lines again",
         {{"res.res",
           recordsText({"Петя............3000", "Коля............2000", "Маша............1000"},
                       3)}},
         Command::TwoGameOvers,
         [](PlayedGame&) {
             return std::vector<ModalStep>{typeIntoInputBox("Вася"), answerBox(), closeWindow(),
                                           typeIntoInputBox("Оля"), closeWindow()};
         },
         {"input: Введите ваше имя → Вася",
          "box: В файле рекордов «<folder>/res.res» было строк: 3. Таблица хранит 20 "
          "результатов; недостающие места записаны пустыми и считаются результатами в 0 "
          "очков.",
          "window: Таблица рекордов", "input: Введите ваше имя → Оля", "window: Таблица рекордов"},
         // The missing entries were empty lines, and stay so.
         {{"res.res", linesText(withEmptyLines({"Петя............3000", "Коля............2000",
                                                "Вася............1200", "Оля.............1200",
                                                "Маша............1000"},
                                               15))}}},
        {"a long table is told about when its lines past twenty go",
         {{"res.res", recordsText({}, 25)}},
         Command::GameOver,
         [](PlayedGame&) {
             return std::vector<ModalStep>{typeIntoInputBox("Вася"), answerBox(), closeWindow()};
         },
         {"input: Введите ваше имя → Вася",
          "box: В файле рекордов «<folder>/res.res» было строк: 25. Таблица хранит 20 "
          "результатов; строки после 20-й отброшены.",
          "window: Таблица рекордов"},
         {{"res.res", recordsText({"Вася............1200"})}}},
    };
    return cases;
}

TEST(RealDialogsTest, SavingAndTheEndOfAGameAskAndTellWhatThePlayerNeeds) {
    qtApp();
    for (const DialogCase& test : dialogCases()) {
        SCOPED_TRACE(test.Name);
        PlayedGame played;
        for (const auto& [name, bytes] : test.FilesBefore) {
            if (bytes == ReadOnlyMarker) {
                fs::permissions(name, fs::perms::owner_read | fs::perms::group_read |
                                          fs::perms::others_read);
            } else {
                writeBytes(name, bytes);
            }
        }
        ModalScript script(test.Steps(played));
        switch (test.Do) {
        case Command::Save:
            played.save();
            break;
        case Command::GameOver:
            played.endGame(FinalScore);
            break;
        case Command::TwoGameOvers:
            played.endGame(FinalScore);
            played.startGame();
            played.endGame(FinalScore);
            break;
        }
        Strings expectedSeen;
        for (const std::string& line : test.Seen) {
            expectedSeen.push_back(withFolder(line, played.folder()));
        }
        EXPECT_EQ(script.seen(), expectedSeen);
        EXPECT_TRUE(script.done());
        std::map<std::string, std::string> expectedFiles;
        for (const auto& [name, bytes] : test.FilesAfter) {
            expectedFiles[name] = bytes == TheGame ? played.savedGameBytes() : bytes;
        }
        EXPECT_EQ(played.files(), expectedFiles);
    }
}

} // namespace
} // namespace kvadron::testing
