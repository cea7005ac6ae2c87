// Games that end together on one data folder: each one's entry reaches the table.
#include "platform/text/FileErrors.h"
#include "platform/text/FileLock.h"
#include "scores/records/RecordsFile.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kvadron {
namespace {

namespace fs = std::filesystem;

constexpr int Rounds = 50;
constexpr int Games = 4;
// Both games' entries fit in the table, so none may be missing from it.
constexpr int EntriesPerGame = RecordCount / Games;

std::string entryOf(int game, int entry) {
    const std::string name(1, static_cast<char>('A' + game));
    return makeRecordEntry(name, 100 * (entry * Games + game + 1));
}

// A game's end, over and over, through the game's own insertion. It waits until the start
// pipe is closed, so that every game starts at the same moment, and runs no exit handlers.
[[noreturn]] void endGame(const fs::path& records, int game, int start) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    char go = 0;
    while (::read(start, &go, 1) < 0 && errno == EINTR) {
    }
    try {
        for (int entry = 0; entry < EntriesPerGame; ++entry) {
            insertIntoRecordsFile(records, entryOf(game, entry));
        }
    } catch (...) {
        ::_exit(3);
    }
    ::_exit(0);
}

// Every entry of every game, by falling score, then entries that read as -1.
RecordsTable everyEntry() {
    std::vector<std::string> entries;
    for (int game = 0; game < Games; ++game) {
        for (int entry = 0; entry < EntriesPerGame; ++entry) {
            entries.push_back(entryOf(game, entry));
        }
    }
    std::sort(entries.begin(), entries.end(), [](const std::string& a, const std::string& b) {
        return recordScore(a) > recordScore(b);
    });
    RecordsTable table;
    table.fill(makeRecordEntry("", -1));
    std::copy(entries.begin(), entries.end(), table.begin());
    return table;
}

TEST(RecordsLock, GamesEndingTogetherKeepEveryEntry) {
    testing::TempFolder folder;
    const auto records = folder / "res.res";
    RecordsTable empty;
    empty.fill(makeRecordEntry("", -1));
    for (int round = 0; round < Rounds && !::testing::Test::HasFailure(); ++round) {
        writeRecords(records, empty);
        int start[2];
        ASSERT_EQ(::pipe2(start, O_CLOEXEC), 0);
        std::vector<pid_t> games;
        for (int game = 0; game < Games; ++game) {
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ::close(start[1]);
                endGame(records, game, start[0]);
            }
            games.push_back(child);
        }
        ::close(start[0]);
        ::close(start[1]); // all games go
        for (const pid_t game : games) {
            int status = 0;
            ASSERT_EQ(::waitpid(game, &status, 0), game);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "a game failed to insert, status " << status;
        }
        EXPECT_EQ(readRecords(records), everyEntry()) << "round " << round;
    }
    // Nothing beside the table: no lock file, no temporary.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

// The identity of a file, to find the descriptors open on it.
struct FileId {
    dev_t Device = 0;
    ino_t Inode = 0;
};

FileId idOf(const fs::path& file) {
    struct stat info {};
    EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
    return {info.st_dev, info.st_ino};
}

// How many descriptors of this process are open on the file.
int openCount(FileId file) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        struct stat info {};
        if (::stat(entry.path().c_str(), &info) == 0 && info.st_dev == file.Device &&
            info.st_ino == file.Inode) {
            ++count;
        }
    }
    return count;
}

// Waits, without a clock of its own, until `ready` holds; false after a long while, so that a
// fault fails the test instead of hanging it.
template <typename Ready> bool await(Ready ready) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!ready()) {
        if (std::chrono::steady_clock::now() > giveUp) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

RecordsTable tableOf(const std::vector<std::string>& entries) {
    RecordsTable table;
    table.fill(makeRecordEntry("", -1));
    std::copy(entries.begin(), entries.end(), table.begin());
    return table;
}

// The turn that the rename takes from under a waiting game: it waits on the file that was
// there, gets its lock once that is replaced, and must then wait for whoever holds the new one
// (a game that started after the rename) and insert into what that one wrote.
TEST(RecordsLock, AGameThatWaitedOnAReplacedTableInsertsIntoTheOneThatFollowed) {
    testing::TempFolder folder;
    const auto records = folder / "res.res";
    writeRecords(records, tableOf({}));
    const std::string waiting = makeRecordEntry("wait", 300);
    const std::string first = makeRecordEntry("first", 200);
    const std::string later = makeRecordEntry("later", 100);

    std::optional<FileLock> firstGame(std::in_place, records, RecordsLockPatience);
    const FileId replaced = idOf(records);
    std::atomic<bool> inserted = false;
    std::string waiterFailure;
    std::thread waiter([&] {
        try {
            insertIntoRecordsFile(records, waiting);
        } catch (const std::exception& error) {
            waiterFailure = error.what();
        }
        inserted = true;
    });
    ASSERT_TRUE(await([&] { return openCount(replaced) == 2; })) << "the waiter never opened it";

    writeRecords(records, tableOf({first})); // the first game's rename
    const FileId current = idOf(records);
    std::optional<FileLock> laterGame(std::in_place, records, RecordsLockPatience);
    const RecordsTable readByLaterGame = readRecords(records);
    firstGame.reset();
    // The waiter now has the old file's lock; it must turn to the new file, not write.
    const bool waitsOnTheNewFile = await([&] { return inserted || openCount(current) == 2; });
    writeRecords(records, insertEntry(readByLaterGame, later));
    laterGame.reset();
    waiter.join();

    EXPECT_EQ(waiterFailure, "");
    EXPECT_TRUE(waitsOnTheNewFile);
    EXPECT_EQ(readRecords(records), tableOf({waiting, first, later}));
}

TEST(RecordsLock, ATableLockedForTooLongIsAWriteErrorAndStaysAsItWas) {
    testing::TempFolder folder;
    const auto records = folder / "res.res";
    writeRecords(records, tableOf({makeRecordEntry("kept", 100)}));
    const std::string before = testing::readBytes(records);
    const FileLock otherGame(records, RecordsLockPatience);
    try {
        insertIntoRecordsFile(records, makeRecordEntry("lost", 200), std::chrono::milliseconds(20));
        ADD_FAILURE() << "inserted past a held lock";
    } catch (const InOutError& error) {
        EXPECT_EQ(std::string(error.what()), "Не удалось записать файл «" + records.string() +
                                                 "»: файл занят другой запущенной игрой");
    }
    EXPECT_EQ(testing::readBytes(records), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

} // namespace
} // namespace kvadron
