#include "tools/ymtool/RemovalOnSignal.h"

#include <unistd.h>

#include <cstring>
#include <limits.h>

namespace kvadron::ymtool {

namespace {

// What the handler reads: plain storage and a flag, since it may use nothing else.
char trackedPath[PATH_MAX];
volatile std::sig_atomic_t tracking = 0;

void removeAndEnd(int signal) {
    if (tracking != 0) {
        ::unlink(trackedPath);
    }
    // SA_RESETHAND gave the signal its default action back; raised again, it is delivered as
    // the handler returns and ends the process.
    std::raise(signal);
}

} // namespace

RemovalOnSignal::RemovalOnSignal() {
    tracking = 0;
    struct sigaction action {};
    action.sa_handler = removeAndEnd;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : StopSignals) {
        sigaddset(&action.sa_mask, signal);
    }
    for (std::size_t i = 0; i < std::size(StopSignals); ++i) {
        sigaction(StopSignals[i], nullptr, &Previous[i]);
        if (Previous[i].sa_handler != SIG_IGN) {
            Installed[i] = sigaction(StopSignals[i], &action, nullptr) == 0;
        }
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &PreviousFileSize);
}

RemovalOnSignal::~RemovalOnSignal() {
    const StopSignalsHeld held;
    tracking = 0;
    sigaction(SIGXFSZ, &PreviousFileSize, nullptr);
    for (std::size_t i = 0; i < std::size(StopSignals); ++i) {
        if (Installed[i]) {
            sigaction(StopSignals[i], &Previous[i], nullptr);
        }
    }
}

void RemovalOnSignal::track(const std::filesystem::path& file) {
    const StopSignalsHeld held;
    const std::string& text = file.native();
    // A path too long to keep is left to the clean-up of stale temporaries.
    if (text.empty() || text.size() >= sizeof trackedPath) {
        tracking = 0;
        return;
    }
    std::memcpy(trackedPath, text.c_str(), text.size() + 1);
    tracking = 1;
}

StopSignalsHeld::StopSignalsHeld() {
    sigset_t stop;
    sigemptyset(&stop);
    for (const int signal : RemovalOnSignal::StopSignals) {
        sigaddset(&stop, signal);
    }
    sigprocmask(SIG_BLOCK, &stop, &Previous);
}

StopSignalsHeld::~StopSignalsHeld() {
    sigprocmask(SIG_SETMASK, &Previous, nullptr);
}

} // namespace kvadron::ymtool
