// The built program, installed into a scratch tree the way a package lays it out, started as a
// player would start it: from a folder without the game's files.
#include "tests/datafolder/InstallTree.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <cstdlib>
#include <functional>
#include <string>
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
                               tree.installed() / "res.res");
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
           folderContents(folder) == folderContents(installed);
}

TEST(StagedProgramTest, TheFirstStartFillsThePerUserFolderAndTheGameRuns) {
    InstallTree tree;
    ASSERT_NO_FATAL_FAILURE(stage(tree));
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

TEST(StagedProgramTest, HelpNeedsNoDisplayAndOtherArgumentsAreRefused) {
    InstallTree tree;
    ASSERT_NO_FATAL_FAILURE(stage(tree));
    QProcess help;
    QProcessEnvironment bare = QProcessEnvironment::systemEnvironment();
    for (const char* display : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        bare.remove(display);
    }
    bare.insert("XDG_DATA_HOME", text(tree.dataHome()));
    help.setProcessEnvironment(bare);
    help.start(text(tree.executable()), {"--help"});
    ASSERT_TRUE(help.waitForFinished(HangMilliseconds));
    EXPECT_EQ(help.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(help.exitCode(), 0);
    const std::string usage = help.readAllStandardOutput().toStdString();
    EXPECT_EQ(usage.rfind("usage: kvadron", 0), 0u) << usage;
    EXPECT_NE(usage.find("(here " + tree.perUser().string() + ")"), std::string::npos) << usage;
    EXPECT_NE(usage.find("(here " + tree.installed().string() + ")"), std::string::npos);

    QProcess refused;
    ASSERT_NO_FATAL_FAILURE(startGame(refused, tree, tree.dataHome(), {"--fast"}));
    ASSERT_TRUE(refused.waitForFinished(HangMilliseconds));
    EXPECT_EQ(refused.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(refused.exitCode(), 2);
    EXPECT_NE(refused.readAllStandardError().toStdString().find(
                  "kvadron: unknown argument '--fast' (see kvadron --help)\n"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(tree.perUser()));
}

} // namespace
} // namespace kvadron::testing
