// Runs the built ymtool as a user would, with its own environment and its output going to
// files or to a terminal, so that a test can read what it said or signal it while it plays.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace kvadron::testing {

// bin/ymtool of the build that runs the tests; empty outside ctest.
std::string ymtoolPath();

// A file descriptor, closed when it goes.
class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) : fd_(fd) {}
    ~UniqueFd();
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return fd_; }
    void reset();

private:
    int fd_;
};

// Creates or empties `path` for a child's output.
UniqueFd openForWriting(const std::filesystem::path& path);

using Environment = std::vector<std::pair<std::string, std::string>>;

// A running ymtool. The test's environment is passed on with `environment` set on top.
class YmtoolProcess {
public:
    YmtoolProcess(const std::vector<std::string>& args, const Environment& environment,
                  int standardOutput, int standardError);
    // Kills and reaps a child that the test did not wait for.
    ~YmtoolProcess();
    YmtoolProcess(const YmtoolProcess&) = delete;
    YmtoolProcess& operator=(const YmtoolProcess&) = delete;

    void signal(int number) const;
    // The exit status, or minus the signal that killed it.
    int wait();

private:
    pid_t pid_ = -1;
};

// Runs ymtool to its end with its output in files; returns as YmtoolProcess::wait.
int runYmtool(const std::vector<std::string>& args, const Environment& environment,
              const std::filesystem::path& outputPath, const std::filesystem::path& errorPath);

// Waits, in short sleeps, until the file holds `text`; false after ten seconds. Only a guard
// against a hung child: tests never depend on how long anything takes.
bool waitForText(const std::filesystem::path& path, const std::string& text);

} // namespace kvadron::testing
