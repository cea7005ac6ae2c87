#include "platform/text/FileErrors.h"
#include "platform/text/TextFile.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

#include <csignal>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvadron {
namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

std::vector<fs::path> folderContents(const fs::path& folder) {
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Lets the test process write no file beyond a few bytes, as a full disk would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &Saved);
        OldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = Saved;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &Saved);
        std::signal(SIGXFSZ, OldHandler);
    }

private:
    rlimit Saved{};
    void (*OldHandler)(int) = nullptr;
};

TEST(ReplaceTextFile, WritesEveryLineWithCrLf) {
    testing::TempFolder folder;
    const auto file = folder / "out.txt";
    replaceTextFile(file, {"\xC0\xE1", "", "-1"});
    EXPECT_EQ(testing::readBytes(file), "\xC0\xE1\r\n\r\n-1\r\n");
    replaceTextFile(file, {});
    EXPECT_EQ(testing::readBytes(file), "");
    EXPECT_EQ(folderContents(folder.path()), std::vector<fs::path>{"out.txt"});
}

TEST(ReplaceTextFile, ReplacesALongerFileWhole) {
    testing::TempFolder folder;
    const auto file = folder / "out.txt";
    testing::writeBytes(file, std::string(10000, 'x'));
    replaceTextFile(file, {"1"});
    EXPECT_EQ(testing::readBytes(file), "1\r\n");
}

// The temporary beside the file adds to its name; the longest names the system takes still
// have to be written, in one or two bytes a character, and those that begin alike apart.
TEST(ReplaceTextFile, ReplacesFilesWithTheLongestNamesWhole) {
    std::string cyrillic;
    for (int i = 0; i < 127; ++i) {
        cyrillic += "\xD0\xB6";
    }
    const std::vector<std::string> names = {
        std::string(235, 'a'),       std::string(236, 'a'), std::string(255, 'a'),
        std::string(254, 'a') + "b", "x" + cyrillic,        cyrillic + "x",
    };
    testing::TempFolder folder;
    for (const auto& name : names) {
        testing::writeBytes(folder / name, std::string(10000, 'x'));
    }
    for (const auto& name : names) {
        replaceTextFile(folder / name, {name.substr(name.size() - 3)});
    }
    for (const auto& name : names) {
        EXPECT_EQ(testing::readBytes(folder / name), name.substr(name.size() - 3) + "\r\n")
            << name.size();
    }
    std::vector<fs::path> expected(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folderContents(folder.path()), expected);
}

TEST(ReplaceTextFile, KeepsThePermissionsOfTheOldFile) {
    testing::TempFolder folder;
    const auto file = folder / "res.res";
    testing::writeBytes(file, "old\r\n");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    replaceTextFile(file, {"new"});
    EXPECT_EQ(fs::status(file).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(ReplaceTextFile, FollowsASymbolicLink) {
    testing::TempFolder folder;
    fs::create_directory(folder / "real");
    testing::writeBytes(folder / "real" / "res.res", "old\r\n");
    fs::create_symlink(folder / "real" / "res.res", folder / "link");
    replaceTextFile(folder / "link", {"new"});
    EXPECT_TRUE(fs::is_symlink(folder / "link"));
    EXPECT_EQ(testing::readBytes(folder / "real" / "res.res"), "new\r\n");
    EXPECT_EQ(folderContents(folder / "real"), std::vector<fs::path>{"res.res"});
}

TEST(ReplaceTextFile, AFailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
    testing::TempFolder folder;
    const auto file = folder / "game.kvd";
    testing::writeBytes(file, "old\r\n");
    const std::vector<std::string> manyLines(5000, "0123456789");
    try {
        const FileSizeLimit diskAlmostFull(64);
        replaceTextFile(file, manyLines);
        ADD_FAILURE() << "the write did not fail";
    } catch (const InOutError& error) {
        EXPECT_THAT(error.what(), HasSubstr("«" + file.string() + "»"));
    }
    EXPECT_EQ(testing::readBytes(file), "old\r\n");
    EXPECT_EQ(folderContents(folder.path()), std::vector<fs::path>{"game.kvd"});
}

TEST(ReplaceTextFile, AFailedRenameKeepsTheTargetAndLeavesNoTemporary) {
    testing::TempFolder folder;
    const auto target = folder / "taken";
    fs::create_directory(target);
    testing::writeBytes(target / "inside", "kept");
    EXPECT_THROW(replaceTextFile(target, {"x"}), InOutError);
    EXPECT_EQ(testing::readBytes(target / "inside"), "kept");
    EXPECT_EQ(folderContents(folder.path()), std::vector<fs::path>{"taken"});
}

TEST(ReplaceTextFile, AMissingFolderIsAnInOutErrorNamingTheFile) {
    testing::TempFolder folder;
    const auto file = folder / "no" / "such.kvd";
    try {
        replaceTextFile(file, {"x"});
        ADD_FAILURE() << "wrote into a missing folder";
    } catch (const InOutError& error) {
        EXPECT_THAT(error.what(), HasSubstr("«" + file.string() + "»"));
    }
}

TEST(ReplaceTextFile, AFolderWithoutWriteAccessKeepsTheOldFile) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root writes into any folder";
    }
    testing::TempFolder folder;
    const auto file = folder / "res.res";
    testing::writeBytes(file, "old\r\n");
    fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW(replaceTextFile(file, {"new"}), InOutError);
    fs::permissions(folder.path(), fs::perms::owner_all);
    EXPECT_EQ(testing::readBytes(file), "old\r\n");
}

std::string writeFailure(const fs::path& file, const std::string& reason) {
    return "Не удалось записать файл «" + file.string() + "»: " + reason;
}

TEST(ReplaceTextFile, RefusesAFileItsOwnerMayNotWriteAndLeavesItAlone) {
    // The mode bits decide, so that this holds for root too.
    for (const fs::perms mode : {fs::perms::owner_read | fs::perms::group_read,
                                 fs::perms::owner_read | fs::perms::owner_exec |
                                     fs::perms::group_write | fs::perms::others_write,
                                 fs::perms::none}) {
        SCOPED_TRACE(static_cast<int>(mode));
        testing::TempFolder folder;
        const auto file = folder / "res.res";
        testing::writeBytes(file, "old\r\n");
        fs::permissions(file, mode);
        try {
            replaceTextFile(file, {"new"});
            ADD_FAILURE() << "a read-only file was replaced";
        } catch (const InOutError& error) {
            EXPECT_EQ(error.what(), writeFailure(file, "файл доступен только для чтения"));
        }
        fs::permissions(file, fs::perms::owner_read);
        EXPECT_EQ(testing::readBytes(file), "old\r\n");
        EXPECT_EQ(folderContents(folder.path()), std::vector<fs::path>{"res.res"});
    }
}

TEST(ReplaceTextFile, RefusesAFileThatIsNotARegularFile) {
    testing::TempFolder folder;
    const auto pipe = folder / "game.kvd";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    try {
        replaceTextFile(pipe, {"x"});
        ADD_FAILURE() << "a pipe was replaced";
    } catch (const InOutError& error) {
        EXPECT_EQ(error.what(), writeFailure(pipe, "это не обычный файл"));
    }
    EXPECT_EQ(fs::symlink_status(pipe).type(), fs::file_type::fifo);
    EXPECT_EQ(folderContents(folder.path()), std::vector<fs::path>{"game.kvd"});
}

TEST(ReplaceTextFile, FollowsAChainOfRelativeLinksAndReplacesTheEndInItsOwnFolder) {
    testing::TempFolder folder;
    fs::create_directories(folder / "real");
    fs::create_directories(folder / "game");
    testing::writeBytes(folder / "real" / "table", "old\r\n");
    fs::permissions(folder / "real" / "table",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    fs::create_symlink("table", folder / "real" / "current");
    fs::create_symlink("../real/current", folder / "game" / "res.res");

    replaceTextFile(folder / "game" / "res.res", {"new"});

    EXPECT_EQ(fs::read_symlink(folder / "game" / "res.res"), "../real/current");
    EXPECT_EQ(fs::read_symlink(folder / "real" / "current"), "table");
    EXPECT_EQ(testing::readBytes(folder / "real" / "table"), "new\r\n");
    EXPECT_EQ(fs::status(folder / "real" / "table").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    EXPECT_EQ(folderContents(folder / "real"), (std::vector<fs::path>{"current", "table"}));
    EXPECT_EQ(folderContents(folder / "game"), std::vector<fs::path>{"res.res"});
}

TEST(ReplaceTextFile, RefusesLinksThatLeadNowhereOrToAReadOnlyFile) {
    testing::TempFolder folder;
    testing::writeBytes(folder / "locked", "old\r\n");
    fs::permissions(folder / "locked", fs::perms::owner_read);
    fs::create_symlink("locked", folder / "to-locked");
    fs::create_symlink("missing", folder / "dangling");
    fs::create_symlink("loop-b", folder / "loop-a");
    fs::create_symlink("loop-a", folder / "loop-b");
    struct Case {
        std::string Link;
        std::string Reason;
    };
    const Case cases[] = {
        {"to-locked", "файл доступен только для чтения"},
        {"dangling", "символическая ссылка ведёт к несуществующему файлу «" +
                         (folder / "missing").string() + "»"},
        {"loop-a", "слишком длинная цепочка символических ссылок"},
    };
    const auto before = folderContents(folder.path());
    for (const auto& [link, reason] : cases) {
        try {
            replaceTextFile(folder / link, {"new"});
            ADD_FAILURE() << link << " was written through";
        } catch (const InOutError& error) {
            EXPECT_EQ(error.what(), writeFailure(folder / link, reason));
        }
        EXPECT_TRUE(fs::is_symlink(folder / link)) << link;
    }
    EXPECT_EQ(folderContents(folder.path()), before);
    EXPECT_EQ(testing::readBytes(folder / "locked"), "old\r\n");
}

// Holds a lock on a file as a writer that is still at work does.
class LockedFile {
public:
    explicit LockedFile(const fs::path& file) : Fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC)) {
        EXPECT_EQ(::flock(Fd, LOCK_EX), 0);
    }
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;
    ~LockedFile() { ::close(Fd); }

private:
    int Fd;
};

TEST(ReplaceTextFile, RemovesOnlyItsOwnDeadTemporariesOfTheSameFile) {
    testing::TempFolder folder;
    const auto file = folder / "res.res";
    testing::writeBytes(file, "old\r\n");
    const std::vector<std::string> leftovers = {".res.res.kvadron-AbC123.tmp",
                                                ".res.res.kvadron-zzzzzz.tmp"};
    const std::vector<std::string> others = {
        ".res.res.kvadron-AbC12.tmp",  // not our name
        ".res.res.kvadron-AbC1-3.tmp", // not our name
        "res.res.kvadron-AbC123.tmp",  // not hidden
        ".res.re.kvadron-AbC123.tmp",  // another file's
        ".game.kvd.kvadron-AbC123.tmp",
    };
    for (const auto& name : leftovers) {
        testing::writeBytes(folder / name, "half a ta");
    }
    for (const auto& name : others) {
        testing::writeBytes(folder / name, "not ours");
    }
    const std::string live = ".res.res.kvadron-Live01.tmp";
    testing::writeBytes(folder / live, "being written");
    fs::create_directory(folder / ".res.res.kvadron-Folder.tmp");
    fs::create_symlink("res.res", folder / ".res.res.kvadron-Linked.tmp");

    {
        const LockedFile stillWriting(folder / live);
        replaceTextFile(file, {"new"});
    }

    EXPECT_EQ(testing::readBytes(file), "new\r\n");
    for (const auto& name : leftovers) {
        EXPECT_FALSE(fs::exists(fs::symlink_status(folder / name))) << name;
    }
    for (const auto& name : others) {
        EXPECT_EQ(testing::readBytes(folder / name), "not ours") << name;
    }
    EXPECT_EQ(testing::readBytes(folder / live), "being written");
    EXPECT_TRUE(fs::is_directory(folder / ".res.res.kvadron-Folder.tmp"));
    EXPECT_TRUE(fs::is_symlink(folder / ".res.res.kvadron-Linked.tmp"));
}

} // namespace
} // namespace kvadron
