#include "platform/audio/TimeLimitedStep.h"

#include <utility>

#include "platform/audio/ThreadStart.h"

namespace kvadron::audio {

TimeLimitedStep::TimeLimitedStep(std::chrono::milliseconds limit) : Limit(limit) {}

TimeLimitedStep::~TimeLimitedStep() {
    bool stepLeft = false;
    {
        const std::lock_guard lock(State->Mutex);
        State->Quit = true;
        stepLeft = State->Running || State->StepWaiting;
    }
    State->Changed.notify_all();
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
    std::unique_lock lock(State->Mutex);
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
    State->Changed.notify_all();
    if (!State->Changed.wait_for(lock, Limit, [this] { return State->Finished; })) {
        return std::nullopt;
    }
    State->Finished = false;
    return State->Result;
}

bool TimeLimitedStep::busy() {
    const std::lock_guard lock(State->Mutex);
    return State->Running || State->StepWaiting;
}

void TimeLimitedStep::serve(const std::shared_ptr<Shared>& shared) {
    std::unique_lock lock(shared->Mutex);
    for (;;) {
        shared->Changed.wait(lock, [&] { return shared->Quit || shared->StepWaiting; });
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
        shared->Changed.notify_all();
    }
}

} // namespace kvadron::audio
