#include "tests/support/YmtoolProcess.h"

#include "tests/support/FileBytes.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <system_error>
#include <thread>

extern char** environ;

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
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void UniqueFd::reset() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

UniqueFd openForWriting(const std::filesystem::path& path) {
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd.get() < 0) {
        throw std::system_error(errno, std::generic_category(), path.string());
    }
    return fd;
}

namespace {

std::vector<std::string> mergedEnvironment(const Environment& overrides) {
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        const std::size_t equals = text.find('=');
        if (equals != std::string::npos) {
            variables[text.substr(0, equals)] = text.substr(equals + 1);
        }
    }
    for (const auto& [name, value] : overrides) {
        variables[name] = value;
    }
    std::vector<std::string> entries;
    for (const auto& [name, value] : variables) {
        entries.push_back(name + "=" + value);
    }
    return entries;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (std::string& text : texts) {
        result.push_back(text.data());
    }
    result.push_back(nullptr);
    return result;
}

} // namespace

YmtoolProcess::YmtoolProcess(const std::vector<std::string>& args, const Environment& environment,
                             int standardOutput, int standardError) {
    std::vector<std::string> argv{ymtoolPath()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> envp = mergedEnvironment(environment);
    std::vector<char*> argPointers = pointers(argv);
    std::vector<char*> envPointers = pointers(envp);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, standardOutput, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, standardError, STDERR_FILENO);
    const int failed = posix_spawn(&pid_, argPointers[0], &actions, nullptr, argPointers.data(),
                                   envPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        pid_ = -1;
        throw std::system_error(failed, std::generic_category(), "posix_spawn " + argv[0]);
    }
}

YmtoolProcess::~YmtoolProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        wait();
    }
}

void YmtoolProcess::signal(int number) const {
    if (pid_ > 0) {
        ::kill(pid_, number);
    }
}

int YmtoolProcess::wait() {
    if (pid_ <= 0) {
        throw std::logic_error("ymtool was already waited for");
    }
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

int runYmtool(const std::vector<std::string>& args, const Environment& environment,
              const std::filesystem::path& outputPath, const std::filesystem::path& errorPath) {
    const UniqueFd output = openForWriting(outputPath);
    const UniqueFd errors = openForWriting(errorPath);
    YmtoolProcess process(args, environment, output.get(), errors.get());
    return process.wait();
}

bool waitForText(const std::filesystem::path& path, const std::string& text) {
    constexpr std::chrono::milliseconds Step{20};
    constexpr int Steps = 500;
    for (int i = 0; i < Steps; ++i) {
        if (readBytes(path).find(text) != std::string::npos) {
            return true;
        }
        std::this_thread::sleep_for(Step);
    }
    return false;
}

} // namespace kvadron::testing
