#include "game/datafolder/DataFolder.h"
#include "game/datafolder/DataFolderMessages.h"
#include "tests/game/datafolder/InstallTree.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace kvadron::testing {
namespace {

// The files with some of them changed.
FileContents with(FileContents files, const FileContents& changes) {
    for (const auto& [name, bytes] : changes) {
        files[name] = bytes;
    }
    return files;
}

FileContents without(FileContents files, const std::string& name) {
    files.erase(name);
    return files;
}

// What the per-user folder holds before a start of the installed game (nothing: no folder
// yet), and after it.
struct PerUserCase {
    const char* Name;
    std::optional<FileContents> Before;
    FileContents After;
};

TEST(DataFolderTest, AnInstalledGameFillsThePerUserFolderAndNeverOverwritesTheRecords) {
    const FileContents installed = installedFiles("v2");
    const FileContents copies = firstStartCopies(installed);
    const FileContents played = with(copies, {{"res.res", "Вася 1200"}});
    const std::vector<PerUserCase> cases = {
        {"first start", std::nullopt, copies},
        {"second start", played, played},
        {"newer tune and tile sheet",
         with(played, {{"korobka.ym", "game tune v1"}, {"img.bmp", "BM tile sheet v1"}}), played},
        {"records file lost", without(copies, "res.res"), copies},
        {"empty folder", FileContents{}, copies},
    };
    for (const PerUserCase& test : cases) {
        SCOPED_TRACE(test.Name);
        InstallTree tree;
        tree.install(installed);
        if (test.Before) {
            std::filesystem::create_directories(tree.perUser());
            for (const auto& [name, bytes] : *test.Before) {
                writeBytes(tree.perUser() / name, bytes);
            }
        }

        const DataFolder folder = prepareDataFolder(tree.environment());

        EXPECT_EQ(folder.Kind, DataFolderKind::PerUser);
        EXPECT_EQ(folder.Path, tree.perUser());
        EXPECT_EQ(folder.SavedGames, tree.home());
        EXPECT_EQ(folderContents(tree.perUser()), test.After); // and no temporaries
        EXPECT_EQ(folderContents(tree.installed()), installed);
    }
}

// A menu starts the game in the home folder: a picture of the player's there named img.bmp, or
// any other file of the game's names, must not take the place of the installed files.
TEST(DataFolderTest, AnInstalledGameNeverPlaysInTheFolderItIsStartedIn) {
    for (const FileContents& strays :
         {FileContents{{"img.bmp", "BM the player's picture"}},
          FileContents{{"korobka.ym", "a tune"}, {"res.res", "records"}}}) {
        InstallTree tree;
        const FileContents installed = installedFiles("v1");
        tree.install(installed);
        for (const auto& [name, bytes] : strays) {
            writeBytes(tree.working() / name, bytes);
        }

        const DataFolder folder = prepareDataFolder(tree.environment());

        EXPECT_EQ(folder.Kind, DataFolderKind::PerUser);
        EXPECT_EQ(folder.Path, tree.perUser());
        EXPECT_EQ(folderContents(tree.perUser()), firstStartCopies(installed));
        EXPECT_EQ(folderContents(tree.working()), strays);
    }
}

// --data names the folder to play in, installed or not, relative to where the game started.
TEST(DataFolderTest, AFolderChosenOnTheCommandLineIsPlayedInAsItIs) {
    for (const bool installed : {false, true}) {
        SCOPED_TRACE(installed ? "installed" : "not installed");
        InstallTree tree;
        if (installed) {
            tree.install(installedFiles("v1"));
        }
        std::filesystem::create_directories(tree.working() / "mine");
        writeBytes(tree.working() / "mine" / "img.bmp", "BM own sheet");
        ProgramEnvironment environment = tree.environment();
        environment.ChosenFolder = "mine";

        const DataFolder folder = prepareDataFolder(environment);

        EXPECT_EQ(folder.Kind, DataFolderKind::Chosen);
        EXPECT_EQ(folder.Path, tree.working() / "mine");
        EXPECT_TRUE(folder.SavedGames.empty());
        EXPECT_EQ(folderContents(tree.working() / "mine"),
                  (FileContents{{"img.bmp", "BM own sheet"}}));
        EXPECT_FALSE(std::filesystem::exists(tree.perUser()));
    }
}

TEST(DataFolderTest, AChosenFolderThatIsNotThereIsToldByName) {
    InstallTree tree;
    writeBytes(tree.working() / "file", "not a folder");
    for (const auto& [chosen, reason] :
         {std::pair<const char*, int>{"missing", ENOENT}, {"file", ENOTDIR}}) {
        ProgramEnvironment environment = tree.environment();
        environment.ChosenFolder = chosen;
        try {
            enterDataFolder(environment);
            ADD_FAILURE() << chosen << ": no error";
        } catch (const DataFolderError& error) {
            EXPECT_EQ(error.what(), cannotEnterFolderMessage(tree.working() / chosen, reason));
        }
    }
}

// The data home as the player's environment names it, for a tree whose install is
// root/usr/share/kvadron.
struct InstalledIsPerUserCase {
    const char* Name;
    std::function<std::filesystem::path(const InstallTree&)> DataHome;
    bool StartedInThatFolder;
};

// `cmake --install --prefix ~/.local` makes the installed folder the per-user one: the game
// plays there, makes missing records from the template and never touches the player's records.
TEST(DataFolderTest, AnInstallIntoThePerUserFolderItselfKeepsThePlayersRecords) {
    const std::vector<InstalledIsPerUserCase> cases = {
        {"the prefix is the data home",
         [](const InstallTree& tree) { return tree.root() / "usr" / "share"; }, false},
        {"started in it", [](const InstallTree& tree) { return tree.root() / "usr" / "share"; },
         true},
        {"the data home through a link",
         [](const InstallTree& tree) {
             std::filesystem::create_directory_symlink(tree.root() / "usr" / "share",
                                                       tree.root() / "share-link");
             return tree.root() / "share-link";
         },
         false},
        {"the data home spelt with ..",
         [](const InstallTree& tree) { return tree.root() / "usr" / "bin" / ".." / "share"; },
         false},
    };
    const FileContents installed = installedFiles("v2");
    for (const InstalledIsPerUserCase& test : cases) {
        for (const bool played : {false, true}) {
            SCOPED_TRACE(std::string(test.Name) + (played ? ", records played" : ", first start"));
            InstallTree tree;
            tree.install(installed);
            FileContents before = installed;
            if (played) {
                before["res.res"] = "Вася 1200";
                writeBytes(tree.installed() / "res.res", before["res.res"]);
            }
            ProgramEnvironment environment = tree.environment();
            environment.DataHome = test.DataHome(tree).string();
            if (test.StartedInThatFolder) {
                environment.WorkingFolder = tree.installed();
            }

            const DataFolder folder = prepareDataFolder(environment);

            EXPECT_EQ(folder.Kind, DataFolderKind::PerUser);
            EXPECT_TRUE(std::filesystem::equivalent(folder.Path, tree.installed()));
            EXPECT_EQ(folderContents(tree.installed()),
                      played ? before : with(before, {{"res.res", installed.at("res.res.empty")}}));
        }
    }
}

TEST(DataFolderTest, StartedInTheInstalledFolderTheGameStillPlaysInThePerUserFolder) {
    InstallTree tree;
    const FileContents installed = installedFiles("v1");
    tree.install(installed);
    ProgramEnvironment environment = tree.environment();
    environment.WorkingFolder = tree.installed();

    const DataFolder folder = prepareDataFolder(environment);

    EXPECT_EQ(folder.Kind, DataFolderKind::PerUser);
    EXPECT_EQ(folder.Path, tree.perUser());
    EXPECT_EQ(folderContents(tree.perUser()), firstStartCopies(installed));
    EXPECT_EQ(folderContents(tree.installed()), installed);
}

TEST(DataFolderTest, CopiesAreWritableWhateverTheInstalledPermissions) {
    InstallTree tree;
    tree.install(installedFiles("v1"));
    for (const auto& entry : std::filesystem::directory_iterator(tree.installed())) {
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_read |
                                                       std::filesystem::perms::group_read |
                                                       std::filesystem::perms::others_read);
    }
    prepareDataFolder(tree.environment());
    for (const auto& entry : std::filesystem::directory_iterator(tree.perUser())) {
        EXPECT_NE(entry.status().permissions() & std::filesystem::perms::owner_write,
                  std::filesystem::perms::none)
            << entry.path();
    }
}

TEST(DataFolderTest, EnteringMakesTheDataFolderTheWorkingFolder) {
    const std::filesystem::path previous = std::filesystem::current_path();
    InstallTree tree;
    tree.install(installedFiles("v1"));
    const DataFolder folder = enterDataFolder(tree.environment());
    const std::filesystem::path entered = std::filesystem::current_path();
    std::filesystem::current_path(previous);
    EXPECT_EQ(entered, tree.perUser());
    EXPECT_EQ(folder.Path, tree.perUser());
}

TEST(DataFolderTest, AGameThatIsNotInstalledPlaysInTheWorkingFolderAsBefore) {
    const std::vector<
        std::pair<const char*, std::function<void(InstallTree&, ProgramEnvironment&)>>>
        cases = {
            {"no installed folder",
             [](InstallTree& tree, ProgramEnvironment&) {
                 std::filesystem::remove_all(tree.installed());
             }},
            {"the program's own path unknown",
             [](InstallTree&, ProgramEnvironment& environment) { environment.Executable.clear(); }},
        };
    for (const auto& [name, breakIt] : cases) {
        SCOPED_TRACE(name);
        InstallTree tree;
        tree.install(installedFiles("v1"));
        ProgramEnvironment environment = tree.environment();
        breakIt(tree, environment);
        const DataFolder folder = prepareDataFolder(environment);
        EXPECT_EQ(folder.Kind, DataFolderKind::Working);
        EXPECT_EQ(folder.Path, tree.working());
        EXPECT_FALSE(std::filesystem::exists(tree.perUser()));
    }
}

TEST(DataFolderTest, ARemovedWorkingFolderIsToldByTheNameItHadAndWhy) {
    const std::filesystem::path previous = std::filesystem::current_path();
    InstallTree tree;
    std::filesystem::current_path(tree.working());
    std::filesystem::remove(tree.working());
    const ProgramEnvironment environment = currentEnvironment();
    std::filesystem::current_path(previous);
    EXPECT_TRUE(environment.WorkingFolder.empty());
    EXPECT_EQ(environment.LostWorkingFolder, tree.working());
    EXPECT_EQ(environment.WorkingFolderError, ENOENT);
}

TEST(DataFolderTest, AGameThatIsNotInstalledNeedsTheFolderItWasStartedIn) {
    InstallTree tree;
    ProgramEnvironment environment = tree.environment();
    environment.Executable.clear();
    environment.WorkingFolder.clear();
    environment.LostWorkingFolder = tree.working();
    environment.WorkingFolderError = ENOENT;
    try {
        prepareDataFolder(environment);
        ADD_FAILURE() << "no error";
    } catch (const DataFolderError& error) {
        EXPECT_EQ(error.what(), lostWorkingFolderMessage(tree.working(), ENOENT));
    }
    // Installed, it plays in the player's own folder wherever it was started.
    tree.install(installedFiles("v1"));
    environment.Executable = tree.executable();
    EXPECT_EQ(prepareDataFolder(environment).Path, tree.perUser());
}

// A broken set-up, and the message it must end with.
struct FailureCase {
    const char* Name;
    std::function<void(InstallTree&, ProgramEnvironment&)> Break;
    std::function<std::string(const InstallTree&)> Message;
};

TEST(DataFolderTest, WithoutItsFilesOrAFolderForThemTheStartFailsWithOneClearMessage) {
    const std::vector<FailureCase> cases = {
        {"an installed tune is missing",
         [](InstallTree& tree, ProgramEnvironment&) {
             std::filesystem::remove(tree.installed() / "over.ym");
         },
         [](const InstallTree& tree) {
             return missingGameFilesMessage(tree.installed(), {"over.ym"});
         }},
        {"the data home's parent is a file",
         [](InstallTree& tree, ProgramEnvironment& environment) {
             writeBytes(tree.root() / "file", "not a folder");
             environment.DataHome = (tree.root() / "file" / "data").string();
         },
         [](const InstallTree& tree) {
             return cannotCreateFolderMessage(tree.root() / "file" / "data" / "kvadron", ENOTDIR);
         }},
        {"a file in the per-user folder's place",
         [](InstallTree& tree, ProgramEnvironment&) {
             std::filesystem::create_directories(tree.dataHome());
             writeBytes(tree.perUser(), "not a folder");
         },
         [](const InstallTree& tree) { return cannotCreateFolderMessage(tree.perUser(), EEXIST); }},
        {"no home and no data home",
         [](InstallTree&, ProgramEnvironment& environment) {
             environment.DataHome.clear();
             environment.Home.clear();
         },
         [](const InstallTree&) { return noHomeFolderMessage(); }},
        {"an installed file is a folder",
         [](InstallTree& tree, ProgramEnvironment&) {
             std::filesystem::remove(tree.installed() / "img.bmp");
             std::filesystem::create_directory(tree.installed() / "img.bmp");
         },
         [](const InstallTree& tree) {
             return missingGameFilesMessage(tree.installed(), {"img.bmp"});
         }},
    };
    for (const FailureCase& test : cases) {
        SCOPED_TRACE(test.Name);
        InstallTree tree;
        tree.install(installedFiles("v1"));
        ProgramEnvironment environment = tree.environment();
        test.Break(tree, environment);
        try {
            prepareDataFolder(environment);
            ADD_FAILURE() << "no error";
        } catch (const DataFolderError& error) {
            EXPECT_EQ(error.what(), test.Message(tree));
        }
        EXPECT_FALSE(std::filesystem::is_directory(tree.perUser()));
    }
}

TEST(DataFolderTest, ThePerUserFolderFollowsTheDataHomeAndTheInstallFollowsTheProgram) {
    const std::vector<std::tuple<std::string, std::string, std::filesystem::path>> perUser = {
        {"/x/data", "/home/p", "/x/data/kvadron"},
        {"", "/home/p", "/home/p/.local/share/kvadron"},
        {"relative/data", "/home/p", "/home/p/.local/share/kvadron"}, // ignored, as it must be
        {"/x/data", "", "/x/data/kvadron"},
        {"", "", ""},
        {"", "relative/home", ""},
    };
    for (const auto& [dataHome, home, expected] : perUser) {
        EXPECT_EQ(perUserFolder(ProgramEnvironment{{}, {}, dataHome, home, {}, 0, {}}), expected)
            << "'" << dataHome << "' '" << home << "'";
    }
    const std::vector<std::pair<std::filesystem::path, std::filesystem::path>> installs = {
        {"/usr/bin/kvadron", "/usr/share/kvadron"},
        {"/usr/games/kvadron", "/usr/share/kvadron"},
        {"/tmp/stage/usr/local/bin/kvadron", "/tmp/stage/usr/local/share/kvadron"},
        {"", ""},
    };
    for (const auto& [program, expected] : installs) {
        EXPECT_EQ(installedFolder(ProgramEnvironment{program, {}, {}, {}, {}, 0, {}}), expected)
            << program;
    }
}

} // namespace
} // namespace kvadron::testing
