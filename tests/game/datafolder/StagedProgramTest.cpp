// The built program, installed into a scratch tree the way a package lays it out, started as a
// player would start it: from a folder without the game's files.
#include "tests/game/datafolder/InstallTree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <kvadron/Version.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kvadron::testing {
namespace {

// Long enough for a loaded machine; only reached when something hangs.
constexpr int HangMilliseconds = 60000;

std::filesystem::path folderNamedBy(const char* variable) {
    const char* folder = std::getenv(variable);
    return folder != nullptr ? std::filesystem::path(folder) : std::filesystem::path();
}

QString text(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// The program and the data files of this build, installed into the tree.
void stage(const InstallTree& tree) {
    const std::filesystem::path build = folderNamedBy("KVADRON_BINARY_DIR");
    ASSERT_FALSE(build.empty()) << "KVADRON_BINARY_DIR names the build";
    std::filesystem::copy_file(build / "bin" / "kvadron", tree.executable());
    for (const char* name : {"img.bmp", "korobka.ym", "over.ym"}) {
        std::filesystem::copy_file(build / "data" / name, tree.installed() / name);
    }
    std::filesystem::copy_file(folderNamedBy("KVADRON_SOURCE_DIR") / "assets" / "res.res",
                               tree.installed() / "res.res.empty");
}

// The staged program in the tree's empty working folder, with the data home given and the
// tree's home, on Qt's offscreen platform and SDL's silent audio.
void startGame(QProcess& game, const InstallTree& tree, const std::filesystem::path& dataHome,
               const QStringList& arguments = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", text(dataHome));
    environment.insert("HOME", text(tree.home()));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("SDL_AUDIODRIVER", "dummy");
    game.setProcessEnvironment(environment);
    game.setWorkingDirectory(text(tree.working()));
    game.start(text(tree.executable()), arguments);
    ASSERT_TRUE(game.waitForStarted(HangMilliseconds)) << game.errorString().toStdString();
}

bool filledFrom(const std::filesystem::path& folder, const std::filesystem::path& installed) {
    return std::filesystem::is_directory(folder) &&
           folderContents(folder) == firstStartCopies(folderContents(installed));
}

// Started as a menu starts it, in a home folder that holds a picture named img.bmp.
TEST(StagedProgramTest, TheFirstStartFillsThePerUserFolderAndTheGameRuns) {
    InstallTree tree;
    ASSERT_NO_FATAL_FAILURE(stage(tree));
    writeBytes(tree.working() / "img.bmp", "BM the player's picture");
    QProcess game;
    ASSERT_NO_FATAL_FAILURE(startGame(game, tree, tree.dataHome()));
    // Polled: the files come before the windows, and the game then runs until it is closed.
    for (int waited = 0; !filledFrom(tree.perUser(), tree.installed()) && waited < HangMilliseconds;
         waited += 50) {
        if (game.waitForFinished(50)) {
            break;
        }
    }
    EXPECT_TRUE(filledFrom(tree.perUser(), tree.installed()));
    EXPECT_FALSE(game.waitForFinished(1000)) << game.readAllStandardError().toStdString();
    EXPECT_EQ(game.state(), QProcess::Running);
    EXPECT_EQ(folderContents(tree.working()),
              (FileContents{{"img.bmp", "BM the player's picture"}}));
    game.kill();
    game.waitForFinished(HangMilliseconds);
}

// A broken install or data home (the data home to use comes back); the program must say why
// and end with status 1 by itself, since on the offscreen platform no box waits for a click.
struct BrokenCase {
    const char* Name;
    std::function<std::filesystem::path(const InstallTree&)> Break;
    const char* Says;
};

TEST(StagedProgramTest, WithoutItsFilesOrAFolderForThemTheProgramEndsWithStatusOne) {
    const std::vector<BrokenCase> cases = {
        {"data home under a file",
         [](const InstallTree& tree) {
             writeBytes(tree.root() / "file", "not a folder");
             return tree.root() / "file" / "data";
         },
         "Не удалось создать папку игры"},
        {"installed tune missing",
         [](const InstallTree& tree) {
             std::filesystem::remove(tree.installed() / "over.ym");
             return tree.dataHome();
         },
         "нет: over.ym."},
    };
    for (const BrokenCase& test : cases) {
        SCOPED_TRACE(test.Name);
        InstallTree tree;
        ASSERT_NO_FATAL_FAILURE(stage(tree));
        const std::filesystem::path dataHome = test.Break(tree);
        QProcess game;
        ASSERT_NO_FATAL_FAILURE(startGame(game, tree, dataHome));
        ASSERT_TRUE(game.waitForFinished(HangMilliseconds));
        EXPECT_EQ(game.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(game.exitCode(), 1);
        const std::string said = game.readAllStandardError().toStdString();
        EXPECT_NE(said.find("kvadron: Не"), std::string::npos) << said;
        EXPECT_NE(said.find(test.Says), std::string::npos) << said;
        EXPECT_FALSE(std::filesystem::exists(dataHome / "kvadron"));
    }
}

MATCHER_P(IsOneLineStartingWith, start,
          "is one line starting with \"" + std::string(start) + "\"") {
    return arg.starts_with(start) && arg.find('\n') == arg.size() - 1;
}

// One start of the program from the command line: the display variables it is given (none
// else: no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM), and what must come of it. None of these
// starts gets as far as the data folder.
struct CommandLineCase {
    const char* Name;
    QStringList Arguments;
    std::vector<std::pair<QString, QString>> Display;
    int Status;
    ::testing::Matcher<std::string> Out;
    ::testing::Matcher<std::string> Err;
    QString StandardOutputFile = {}; // empty: a pipe the test reads
};

TEST(StagedProgramTest, CommandLinesEndWithTheirStatusAndOneClearLineWithoutADisplay) {
    using ::testing::AllOf;
    using ::testing::Eq;
    using ::testing::HasSubstr;
    using ::testing::IsEmpty;
    using ::testing::StartsWith;
    InstallTree tree;
    ASSERT_NO_FATAL_FAILURE(stage(tree));
    const std::pair<QString, QString> offscreen{"QT_QPA_PLATFORM", "offscreen"};
    const auto usage = AllOf(StartsWith("usage: kvadron [--data FOLDER] [--help | --version]\n"),
                             HasSubstr("(here " + tree.perUser().string() + ")"),
                             HasSubstr("(here " + tree.installed().string() + ")"));
    const std::vector<CommandLineCase> cases = {
        {"help", {"--help"}, {}, 0, usage, IsEmpty()},
        {"version", {"--version"}, {}, 0, Eq("kvadron " + std::string(Version) + "\n"), IsEmpty()},
        {"help before version", {"-h", "--version"}, {}, 0, usage, IsEmpty()},
        {"help onto a full disk",
         {"--help"},
         {},
         1,
         IsEmpty(),
         Eq("kvadron: cannot write to standard output: No space left on device\n"),
         "/dev/full"},
        {"version onto a full disk",
         {"--version"},
         {},
         1,
         IsEmpty(),
         Eq("kvadron: cannot write to standard output: No space left on device\n"),
         "/dev/full"},
        {"unknown argument",
         {"--fast"},
         {offscreen},
         2,
         IsEmpty(),
         HasSubstr("kvadron: unknown argument '--fast' (see kvadron --help)\n")},
        // A usage error is told as one even where no window could open.
        {"unknown argument without a display",
         {"--bogus"},
         {},
         2,
         IsEmpty(),
         Eq("kvadron: unknown argument '--bogus' (see kvadron --help)\n")},
        {"--data without its folder",
         {"--data"},
         {},
         2,
         IsEmpty(),
         Eq("kvadron: --data needs a folder (see kvadron --help)\n")},
        {"--data naming no folder",
         {"--data", "nowhere"},
         {offscreen},
         1,
         IsEmpty(),
         HasSubstr("kvadron: Не удалось перейти в папку игры «")},
        {"Qt's platform option stands for a display",
         {"-platform", "offscreen", "--fast"},
         {},
         2,
         IsEmpty(),
         HasSubstr("kvadron: unknown argument '--fast'")},
        {"no display",
         {},
         {},
         1,
         IsEmpty(),
         Eq("kvadron: no X11 or Wayland display: DISPLAY and WAYLAND_DISPLAY are unset\n")},
        {"an X11 display that does not answer",
         {},
         {{"DISPLAY", ":4077"}},
         1,
         IsEmpty(),
         AllOf(IsOneLineStartingWith("kvadron: cannot open a window: "), HasSubstr(":4077"))},
        {"a platform that does not exist",
         {},
         {{"QT_QPA_PLATFORM", "nosuch"}},
         1,
         IsEmpty(),
         AllOf(IsOneLineStartingWith("kvadron: cannot open a window: "), HasSubstr("nosuch"))},
    };
    for (const CommandLineCase& test : cases) {
        SCOPED_TRACE(test.Name);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* display : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
            environment.remove(display);
        }
        for (const auto& [name, value] : test.Display) {
            environment.insert(name, value);
        }
        environment.insert("XDG_DATA_HOME", text(tree.dataHome()));
        environment.insert("HOME", text(tree.home()));
        environment.insert("SDL_AUDIODRIVER", "dummy");
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(text(tree.working()));
        if (!test.StandardOutputFile.isEmpty()) {
            program.setStandardOutputFile(test.StandardOutputFile);
        }
        program.start(text(tree.executable()), test.Arguments);
        ASSERT_TRUE(program.waitForFinished(HangMilliseconds));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit); // not an abort
        EXPECT_EQ(program.exitCode(), test.Status);
        EXPECT_THAT(program.readAllStandardOutput().toStdString(), test.Out);
        EXPECT_THAT(program.readAllStandardError().toStdString(), test.Err);
        EXPECT_FALSE(std::filesystem::exists(tree.perUser()));
    }
}

} // namespace
} // namespace kvadron::testing
