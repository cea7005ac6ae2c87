// A writer killed at any moment leaves each file whole: the old version or the new one.
#include "game/savefile/SaveFile.h"
#include "scores/records/RecordsFile.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <random>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kvadron {
namespace {

namespace fs = std::filesystem;

constexpr int Kills = 250;
// A writer that outlives its parent's patience stops by itself.
constexpr int MostRounds = 100000;

// Names of 0 to 14 letters keep name and score within the 20 characters that hold the score,
// and make the file grow and shrink from one version to the next.
std::string nameFor(int version) {
    return std::string(static_cast<std::size_t>(version % 15),
                       static_cast<char>('a' + version % 26));
}

// The table after the entries of versions 1..version went in, each with its version as score.
RecordsTable recordsAt(int version) {
    RecordsTable table;
    table.fill(makeRecordEntry("", -1));
    for (int place = 0; place < RecordCount && version - place >= 1; ++place) {
        table[static_cast<std::size_t>(place)] =
            makeRecordEntry(nameFor(version - place), version - place);
    }
    return table;
}

SavedGame savedGameAt(int version) {
    SavedGame game;
    const auto filled = static_cast<std::size_t>(version) % (game.Cells.size() + 1);
    std::fill_n(game.Cells.begin(), filled, std::uint8_t{1});
    game.Score = version;
    game.PieceX = version % 10;
    game.PieceY = version % 22 - 2;
    game.PieceKind = 1 + version % 7;
    game.PieceTurn = 1 + version % 4;
    game.NextKind = 1 + version / 7 % 7;
    game.SpareValue = -version * 1000;
    game.FallDelay = 500 - version % 400;
    return game;
}

template <typename Lines> std::string fileBytes(const Lines& lines) {
    std::string bytes;
    for (const auto& line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

void reportProgress(int pipe) {
    const char done = 1;
    while (::write(pipe, &done, 1) < 0 && errno == EINTR) {
    }
}

// The child's whole life: the next version of both files, over and over, through the game's
// own reader and writers. It never returns and runs no exit handlers.
[[noreturn]] void writeUntilKilled(const fs::path& records, const fs::path& game, int progress) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    try {
        for (int round = 0; round < MostRounds; ++round) {
            const int next = std::max(recordScore(readRecords(records)[0]), 0) + 1;
            insertIntoRecordsFile(records, makeRecordEntry(nameFor(next), next));
            reportProgress(progress);
            writeSavedGame(game, savedGameAt(next));
            reportProgress(progress);
        }
    } catch (...) {
        ::_exit(3);
    }
    ::_exit(0);
}

// Waits for the child to finish a number of writes; false when it has ended already.
bool awaitWrites(int progress, int writes) {
    for (int seen = 0; seen < writes;) {
        char done = 0;
        const ssize_t got = ::read(progress, &done, 1);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        ++seen;
    }
    return true;
}

struct Temporaries {
    int OfRecords = 0;
    int OfGame = 0;
    int Other = 0;
};

Temporaries temporariesIn(const fs::path& folder) {
    Temporaries found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name == "res.res" || name == "game.kvd") {
            continue;
        }
        if (name.rfind(".res.res.kvadron-", 0) == 0) {
            ++found.OfRecords;
        } else if (name.rfind(".game.kvd.kvadron-", 0) == 0) {
            ++found.OfGame;
        } else {
            ++found.Other;
        }
    }
    return found;
}

TEST(ReplaceUnderKill, EveryKillLeavesTheOldOrTheNewFileWhole) {
    testing::TempFolder folder;
    const auto records = folder / "res.res";
    const auto game = folder / "game.kvd";
    writeRecords(records, recordsAt(0));
    writeSavedGame(game, savedGameAt(0));

    const auto seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> writesBeforeKill(0, 1);
    std::uniform_int_distribution<int> microsecondsBeforeKill(0, 2000);

    int recordsVersion = 0;
    int gameVersion = 0;
    int killsThatLeftATemporary = 0;
    for (int kill = 0; kill < Kills && !::testing::Test::HasFailure(); ++kill) {
        int progress[2];
        ASSERT_EQ(::pipe2(progress, O_CLOEXEC), 0);
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            ::close(progress[0]);
            writeUntilKilled(records, game, progress[1]);
        }
        ::close(progress[1]);
        const bool stillWriting = awaitWrites(progress[0], writesBeforeKill(random));
        if (stillWriting) {
            std::this_thread::sleep_for(std::chrono::microseconds(microsecondsBeforeKill(random)));
        }
        ::kill(writer, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        ::close(progress[0]);
        // Anything but the kill (an exit, a sanitizer's abort) means the writer failed.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended by itself, status " << status;

        const RecordsTable table = readRecords(records);
        const int newRecords = std::max(recordScore(table[0]), 0);
        EXPECT_EQ(table, recordsAt(newRecords)) << "after kill " << kill;
        EXPECT_EQ(testing::readBytes(records), fileBytes(recordsAt(newRecords)));
        EXPECT_GE(newRecords, recordsVersion);

        SavedGame saved;
        ASSERT_NO_THROW(saved = readSavedGame(game)) << "after kill " << kill;
        EXPECT_EQ(saved, savedGameAt(saved.Score)) << "after kill " << kill;
        EXPECT_EQ(testing::readBytes(game), fileBytes(formatSavedGame(saved)));
        EXPECT_GE(saved.Score, gameVersion);
        EXPECT_LE(saved.Score, newRecords); // the game follows the records of its round
        recordsVersion = newRecords;
        gameVersion = saved.Score;

        // Each write clears away what the killed writer before it left.
        const Temporaries left = temporariesIn(folder.path());
        EXPECT_LE(left.OfRecords, 1);
        EXPECT_LE(left.OfGame, 1);
        EXPECT_EQ(left.Other, 0);
        killsThatLeftATemporary += left.OfRecords + left.OfGame > 0 ? 1 : 0;
    }
    EXPECT_GT(recordsVersion, 0) << "no write was ever finished";
    EXPECT_GT(killsThatLeftATemporary, 0) << "no kill came in the middle of a write";

    insertIntoRecordsFile(records, makeRecordEntry("last", recordsVersion + 1));
    writeSavedGame(game, savedGameAt(recordsVersion + 1));
    const Temporaries left = temporariesIn(folder.path());
    EXPECT_EQ(left.OfRecords + left.OfGame + left.Other, 0);
}

} // namespace
} // namespace kvadron
