#include "game/datafolder/ProgramEnvironment.h"

#include <cstdlib>
#include <pwd.h>
#include <string_view>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace kvadron {
namespace {

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// A session started without HOME (some service managers do that) still has an account.
std::string accountHome() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_dir == nullptr) {
        return {};
    }
    return found->pw_dir;
}

// The system still names a removed working folder, with a mark after the name.
std::filesystem::path lostWorkingFolderName() {
    std::error_code ignored;
    std::string name = std::filesystem::read_symlink("/proc/self/cwd", ignored).string();
    constexpr std::string_view RemovedMark = " (deleted)";
    if (name.ends_with(RemovedMark)) {
        name.resize(name.size() - RemovedMark.size());
    }
    const std::filesystem::path folder(name);
    return folder.is_absolute() ? folder : std::filesystem::path();
}

} // namespace

ProgramEnvironment currentEnvironment() {
    ProgramEnvironment environment;
    std::error_code ignored;
    environment.Executable = std::filesystem::read_symlink("/proc/self/exe", ignored);
    std::error_code workingError;
    environment.WorkingFolder = std::filesystem::current_path(workingError);
    if (workingError) {
        environment.WorkingFolder.clear();
        environment.WorkingFolderError = workingError.value();
        environment.LostWorkingFolder = lostWorkingFolderName();
    }
    environment.DataHome = variable("XDG_DATA_HOME");
    environment.Home = variable("HOME");
    if (environment.Home.empty()) {
        environment.Home = accountHome();
    }
    return environment;
}

} // namespace kvadron
