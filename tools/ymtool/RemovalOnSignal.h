#pragma once

#include <csignal>
#include <filesystem>

namespace kvadron::ymtool {

// While a command writes an output through a temporary file: every signal that would end the
// process and can be caught (Ctrl+C, Ctrl+\, SIGTERM, SIGHUP, a reader gone from a pipe, the
// timers and CPU limits, the user signals) removes the temporary and then ends the process as
// the signal would have, so that the shell sees the signal; SIGXFSZ is ignored, so that a write
// past the file-size limit fails (EFBIG) and the command cleans up, instead of the process dying
// with the temporary left. SIGKILL cannot be caught: its leftover goes at the next write of that
// file. A signal the caller ignored stays ignored. One at a time; the earlier dispositions come
// back when it goes.
class RemovalOnSignal {
public:
    RemovalOnSignal();
    ~RemovalOnSignal();
    RemovalOnSignal(const RemovalOnSignal&) = delete;
    RemovalOnSignal& operator=(const RemovalOnSignal&) = delete;

    // The file a signal removes from now on (empty: none).
    void track(const std::filesystem::path& file);

    static constexpr int StopSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGPIPE,   SIGALRM,
                                          SIGUSR1, SIGUSR2, SIGXCPU, SIGPROF, SIGVTALRM, SIGPOLL};

private:
    struct sigaction Previous[std::size(StopSignals)]{};
    bool Installed[std::size(StopSignals)]{};
    struct sigaction PreviousFileSize {};
};

// Holds the stop signals back while it lives, so that a step and the tracking of its result
// (creating the temporary, renaming it into place) cannot be split by one; a signal that came
// meanwhile is delivered when it goes.
class StopSignalsHeld {
public:
    StopSignalsHeld();
    ~StopSignalsHeld();
    StopSignalsHeld(const StopSignalsHeld&) = delete;
    StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

private:
    sigset_t Previous{};
};

} // namespace kvadron::ymtool
