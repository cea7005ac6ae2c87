#include "tests/support/YmtoolProcess.h"
#include "tests/support/ChildEnvironment.h"

#include "tests/support/FileBytes.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace kvadron::testing {

std::string ymtoolPath() {
    const char* binary = std::getenv("KVADRON_BINARY_DIR");
    return binary == nullptr ? std::string()
                             : (std::filesystem::path(binary) / "bin/ymtool").string();
}

UniqueFd::~UniqueFd() {
    reset();
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
        reset();
        Fd = std::exchange(other.Fd, -1);
    }
    return *this;
}

void UniqueFd::reset() {
    if (Fd >= 0) {
        ::close(Fd);
        Fd = -1;
    }
}

UniqueFd openForWriting(const std::filesystem::path& path) {
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd.get() < 0) {
        throw std::system_error(errno, std::generic_category(), path.string());
    }
    return fd;
}

YmtoolProcess::YmtoolProcess(const std::vector<std::string>& args, const Environment& environment,
                             int standardOutput, int standardError, const ChildSetup& setup) {
    std::vector<std::string> argv{ymtoolPath()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> envp = mergedEnvironment(environment);
    std::vector<char*> argPointers = pointers(argv);
    std::vector<char*> envPointers = pointers(envp);
    // Everything the child needs is made before the fork: after it, the child only makes
    // calls that are safe there.
    UniqueFd input(setup.StandardInput >= 0 ? ::fcntl(setup.StandardInput, F_DUPFD_CLOEXEC, 0)
                                            : ::open("/dev/null", O_RDONLY | O_CLOEXEC));
    if (input.get() < 0) {
        throw std::system_error(errno, std::generic_category(), "standard input for ymtool");
    }
    struct rlimit limit {};
    if (setup.FileSizeLimit) {
        limit.rlim_cur = *setup.FileSizeLimit;
        limit.rlim_max = *setup.FileSizeLimit;
    }

    Pid = ::fork();
    if (Pid < 0) {
        throw std::system_error(errno, std::generic_category(), "fork for " + argv[0]);
    }
    if (Pid == 0) {
        // As a shell starts a command in the foreground: the signals that end a process at
        // their defaults, none held back, whatever the test runner set; and no core file from
        // those that dump one, in a folder the test looks at.
        for (const int stop :
             {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU}) {
            ::signal(stop, SIG_DFL);
        }
        const struct rlimit noCore {};
        ::setrlimit(RLIMIT_CORE, &noCore);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::signal(SIGXFSZ, setup.IgnoreFileSizeSignal ? SIG_IGN : SIG_DFL);
        if ((!setup.WorkingDirectory.empty() && ::chdir(setup.WorkingDirectory.c_str()) != 0) ||
            (setup.FileSizeLimit && ::setrlimit(RLIMIT_FSIZE, &limit) != 0) ||
            ::dup2(input.get(), STDIN_FILENO) < 0 || ::dup2(standardOutput, STDOUT_FILENO) < 0 ||
            ::dup2(standardError, STDERR_FILENO) < 0) {
            ::_exit(127);
        }
        ::execve(argPointers[0], argPointers.data(), envPointers.data());
        ::_exit(127);
    }
}

YmtoolProcess::~YmtoolProcess() {
    if (Pid > 0) {
        ::kill(Pid, SIGKILL);
        wait();
    }
}

void YmtoolProcess::signal(int number) const {
    if (Pid > 0) {
        ::kill(Pid, number);
    }
}

int YmtoolProcess::wait() {
    if (Pid <= 0) {
        throw std::logic_error("ymtool was already waited for");
    }
    int status = 0;
    while (::waitpid(Pid, &status, 0) < 0 && errno == EINTR) {
    }
    Pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

int runYmtool(const std::vector<std::string>& args, const Environment& environment,
              const std::filesystem::path& outputPath, const std::filesystem::path& errorPath,
              const ChildSetup& setup) {
    const UniqueFd output = openForWriting(outputPath);
    const UniqueFd errors = openForWriting(errorPath);
    YmtoolProcess process(args, environment, output.get(), errors.get(), setup);
    return process.wait();
}

bool waitUntil(const std::function<bool()>& holds) {
    constexpr std::chrono::milliseconds Step{20};
    constexpr int Steps = 500;
    for (int i = 0; i < Steps; ++i) {
        if (holds()) {
            return true;
        }
        std::this_thread::sleep_for(Step);
    }
    return false;
}

bool waitForText(const std::filesystem::path& path, const std::string& text) {
    return waitUntil([&] { return readBytes(path).find(text) != std::string::npos; });
}

} // namespace kvadron::testing
