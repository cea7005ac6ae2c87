// Runs the built ymtool as a user would, with its own environment and its output going to
// files or to a terminal, so that a test can read what it said or signal it while it plays.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kvadron::testing {

// bin/ymtool of the build that runs the tests; empty outside ctest.
std::string ymtoolPath();

// A file descriptor, closed when it goes.
class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) : Fd(fd) {}
    ~UniqueFd();
    UniqueFd(UniqueFd&& other) noexcept : Fd(std::exchange(other.Fd, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return Fd; }
    void reset();

private:
    int Fd;
};

// Creates or empties `path` for a child's output.
UniqueFd openForWriting(const std::filesystem::path& path);

using Environment = std::vector<std::pair<std::string, std::string>>;

// What a child gets besides its arguments and environment.
struct ChildSetup {
    int StandardInput = -1; // -1: /dev/null
    // RLIMIT_FSIZE in bytes, as `ulimit -f` sets it; none: the test's own.
    std::optional<rlim_t> FileSizeLimit;
    // SIGXFSZ ignored, as a shell with `trap '' XFSZ` leaves it; otherwise at its default,
    // which ends a process that writes past the limit.
    bool IgnoreFileSizeSignal = false;
    // Where it runs; empty: where the test runs.
    std::filesystem::path WorkingDirectory;
};

// A running ymtool. The test's environment is passed on with `environment` set on top.
class YmtoolProcess {
public:
    YmtoolProcess(const std::vector<std::string>& args, const Environment& environment,
                  int standardOutput, int standardError, const ChildSetup& setup = {});
    // Kills and reaps a child that the test did not wait for.
    ~YmtoolProcess();
    YmtoolProcess(const YmtoolProcess&) = delete;
    YmtoolProcess& operator=(const YmtoolProcess&) = delete;

    void signal(int number) const;
    // The exit status, or minus the signal that killed it.
    int wait();

private:
    pid_t Pid = -1;
};

// Runs ymtool to its end with its output in files; returns as YmtoolProcess::wait.
int runYmtool(const std::vector<std::string>& args, const Environment& environment,
              const std::filesystem::path& outputPath, const std::filesystem::path& errorPath,
              const ChildSetup& setup = {});

// Waits, in short sleeps, until `holds` is true; false after ten seconds. Only a guard against
// a hung child: tests never depend on how long anything takes.
bool waitUntil(const std::function<bool()>& holds);

// Waits as waitUntil until the file holds `text`.
bool waitForText(const std::filesystem::path& path, const std::string& text);

} // namespace kvadron::testing
