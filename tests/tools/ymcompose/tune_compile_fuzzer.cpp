// Any text as a tune source: the compiler gives a song or one TuneError that names a line of
// the source; any other exception, a crash or a hang is a fault.
#include "tools/ymcompose/compiler.h"
#include "tools/ymcompose/tune_error.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void fault(const char* what, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", what, message.c_str());
    std::abort();
}

// "line N: ..." with N a line of the source (one past the last for faults found at its end).
void checkNamesLine(const ymcompose::TuneError& error, std::string_view source) {
    const std::string message = error.what();
    const auto lines = static_cast<int>(std::count(source.begin(), source.end(), '\n')) + 1;
    if (error.line() < 1 || error.line() > lines + 1) {
        fault("error names no line of the source", message);
    }
    if (message.rfind("line " + std::to_string(error.line()) + ": ", 0) != 0) {
        fault("error does not start with its line", message);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view source(reinterpret_cast<const char*>(data), size);
    try {
        if (ymcompose::compileTuneSource(source).empty()) {
            fault("empty song", "");
        }
    } catch (const ymcompose::TuneError& error) {
        checkNamesLine(error, source);
    } catch (const std::exception& error) {
        fault("not a TuneError", error.what());
    }
    return 0;
}
