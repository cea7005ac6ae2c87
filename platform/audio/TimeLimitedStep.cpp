#include "platform/audio/TimeLimitedStep.h"

#include <utility>

#include "platform/audio/ThreadStart.h"

namespace kvadron::audio {

TimeLimitedStep::TimeLimitedStep(std::chrono::milliseconds limit) : Limit(limit) {}

TimeLimitedStep::~TimeLimitedStep() {
    bool stepLeft = false;
    {
        const threads::MutexLock lock(State->Mutex);
        State->Quit = true;
        stepLeft = State->Running || State->StepWaiting;
    }
    State->Changed.notifyAll();
    if (!Helper.joinable()) {
        return;
    }
    if (stepLeft) {
        // Joining would hold the program's end for as long as the step hangs.
        Helper.detach();
    } else {
        Helper.join();
    }
}

std::optional<MMRESULT> TimeLimitedStep::run(std::shared_ptr<void> subject, Step step,
                                             FailureCause& reason) {
    const threads::MutexLock lock(State->Mutex);
    if (State->Running || State->StepWaiting) {
        return std::nullopt;
    }
    if (!Helper.joinable() &&
        !startThread(
            Helper, [shared = State] { serve(shared); }, "the sound system's thread", reason)) {
        return MMSYSERR_NOMEM;
    }
    State->Subject = std::move(subject);
    State->Work = step;
    State->StepWaiting = true;
    State->Finished = false;
    State->Changed.notifyAll();
    const auto due = std::chrono::steady_clock::now() + Limit;
    while (!State->Finished) {
        if (!State->Changed.waitUntil(State->Mutex, due) && !State->Finished) {
            return std::nullopt;
        }
    }
    State->Finished = false;
    return State->Result;
}

bool TimeLimitedStep::busy() {
    const threads::MutexLock lock(State->Mutex);
    return State->Running || State->StepWaiting;
}

void TimeLimitedStep::serve(const std::shared_ptr<Shared>& shared) {
    threads::MutexLock lock(shared->Mutex);
    for (;;) {
        while (!shared->Quit && !shared->StepWaiting) {
            shared->Changed.wait(shared->Mutex);
        }
        if (!shared->StepWaiting) {
            return;
        }
        std::shared_ptr<void> subject = std::move(shared->Subject);
        const Step step = shared->Work;
        shared->StepWaiting = false;
        shared->Running = true;
        lock.unlock();
        const MMRESULT result = step(subject.get());
        // The helper's hold on the subject ends before the owner can see the step finished.
        subject.reset();
        lock.lock();
        shared->Running = false;
        shared->Finished = true;
        shared->Result = result;
        shared->Changed.notifyAll();
    }
}

} // namespace kvadron::audio
