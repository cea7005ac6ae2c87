#include "platform/text/FileErrors.h"
#include "platform/text/TextFile.h"
#include "tests/text/TempFolder.h"

#include <csignal>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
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
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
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

} // namespace
} // namespace kvadron
