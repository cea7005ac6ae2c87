#pragma once

#include <csignal>

namespace kvadron::ymtool {

// Catches Ctrl+C (SIGINT) and SIGTERM while it lives, so that a command can stop what it is
// doing cleanly instead of dying with the sound device open; the previous handlers come back
// when it goes. The handler only records the signal: the command polls caught().
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal that asked to stop (SIGINT or SIGTERM), or 0 while none has come.
    int caught() const;

private:
    struct sigaction PreviousInterrupt {};
    struct sigaction PreviousTerminate {};
};

} // namespace kvadron::ymtool
