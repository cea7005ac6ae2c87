// GStreamer's own command-line tools as the tests run them: each in an environment that names
// its plugins and its registry deliberately, so that no user's registry, plugin or debug setting
// takes part.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace kvadron::gsttest {

using Environment = std::vector<std::pair<std::string, std::string>>;

// The registry in `registry` (made on first use), our plugin from the build (GST_PLUGIN_PATH),
// the system's plugins (GST_PLUGIN_SYSTEM_PATH, which also keeps the user's own folder out), no
// debug output, and a UTF-8 locale so that the tools print the songs' texts as they are.
Environment gstEnvironment(const std::filesystem::path& registry);

struct ToolRun {
    int Status = -1; // the exit status, or minus the signal that ended it
    std::string Output;
    std::string Errors;
};

// Runs `program` (a name on PATH or a path) with `args` to its end, the test's environment with
// `environment` on top, standard input empty.
ToolRun runTool(const std::string& program, const std::vector<std::string>& args,
                const Environment& environment);

// file:// URI of an absolute path whose characters need no escaping (those of the tests).
std::string fileUri(const std::filesystem::path& path);

} // namespace kvadron::gsttest
