#include "tools/ymtool/StopSignals.h"

#include <atomic>

namespace kvadron::ymtool {

namespace {

// Lock-free, so that the handler may store to it on whatever thread the signal lands.
std::atomic<int> caughtSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

void recordStopSignal(int signal) {
    caughtSignal.store(signal);
}

} // namespace

StopSignals::StopSignals() {
    caughtSignal.store(0);
    struct sigaction action {};
    action.sa_handler = recordStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &PreviousInterrupt);
    sigaction(SIGTERM, &action, &PreviousTerminate);
}

StopSignals::~StopSignals() {
    sigaction(SIGTERM, &PreviousTerminate, nullptr);
    sigaction(SIGINT, &PreviousInterrupt, nullptr);
}

int StopSignals::caught() const {
    return caughtSignal.load();
}

} // namespace kvadron::ymtool
