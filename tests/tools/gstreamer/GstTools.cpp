#include "tests/tools/gstreamer/GstTools.h"
#include "tests/support/ChildEnvironment.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

namespace kvadron::gsttest {

using testing::mergedEnvironment;
using testing::pointers;

Environment gstEnvironment(const std::filesystem::path& registry) {
    return {
        {"GST_REGISTRY", registry.string()},
        {"GST_PLUGIN_PATH", KVADRON_GST_PLUGIN_DIR},
        {"GST_PLUGIN_SYSTEM_PATH", KVADRON_GST_SYSTEM_PLUGIN_DIR},
        {"GST_DEBUG", "0"},
        {"LC_ALL", "C.UTF-8"},
    };
}

namespace {

// Posix_spawn's file actions, destroyed when they go.
class SpawnActions {
public:
    SpawnActions() { ::posix_spawn_file_actions_init(&Actions); }
    ~SpawnActions() { ::posix_spawn_file_actions_destroy(&Actions); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;

    posix_spawn_file_actions_t* get() { return &Actions; }

private:
    posix_spawn_file_actions_t Actions{};
};

} // namespace

ToolRun runTool(const std::string& program, const std::vector<std::string>& args,
                const Environment& environment) {
    const testing::TempFolder folder;
    const std::filesystem::path output = folder / "output";
    const std::filesystem::path errors = folder / "errors";
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> envp = mergedEnvironment(environment);
    std::vector<char*> argPointers = pointers(argv);
    std::vector<char*> envPointers = pointers(envp);

    SpawnActions actions;
    constexpr int Flags = O_WRONLY | O_CREAT | O_TRUNC;
    ::posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(actions.get(), STDOUT_FILENO, output.c_str(), Flags, 0644);
    ::posix_spawn_file_actions_addopen(actions.get(), STDERR_FILENO, errors.c_str(), Flags, 0644);
    pid_t pid = -1;
    const int failed = ::posix_spawnp(&pid, argv[0].c_str(), actions.get(), nullptr,
                                      argPointers.data(), envPointers.data());
    if (failed != 0) {
        throw std::system_error(failed, std::generic_category(), "cannot start " + program);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ToolRun run;
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    run.Output = testing::readBytes(output);
    run.Errors = testing::readBytes(errors);
    return run;
}

std::string fileUri(const std::filesystem::path& path) {
    return "file://" + path.string();
}

} // namespace kvadron::gsttest
