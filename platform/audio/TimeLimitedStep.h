// A step that may never come back, run on a thread of its own and waited for only so long: a
// sound server that accepts a connection and then does not answer (stopped, wedged) holds the
// sound library's start-up for a minute, and the window thread must not hold with it.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "platform/audio/WaveOut.h"
#include "platform/audio/WaveOutErrors.h"
#include "platform/threads/Mutex.h"

namespace kvadron::audio {

class TimeLimitedStep {
public:
    explicit TimeLimitedStep(std::chrono::milliseconds limit);
    // Returns at once: a step that still runs is left to finish alone, and its subject lives
    // until it has.
    ~TimeLimitedStep();
    TimeLimitedStep(const TimeLimitedStep&) = delete;
    TimeLimitedStep& operator=(const TimeLimitedStep&) = delete;

    // A step works on its subject, which the helper keeps alive while the step runs. A plain
    // function and a shared subject, so that handing a step over allocates nothing.
    using Step = MMRESULT (*)(void* subject);

    // Runs `step` on `subject` on the helper thread and gives its result, or nothing when it
    // has not ended within the limit (it goes on alone). While a step that overran still runs,
    // no other is started: nothing is given at once. What a finished step did is seen by the
    // caller. A helper thread that cannot start gives MMSYSERR_NOMEM, and why in `reason`.
    std::optional<MMRESULT> run(std::shared_ptr<void> subject, Step step, FailureCause& reason);

    // The helper is still in a step that overran.
    bool busy();

    std::chrono::milliseconds limit() const { return Limit; }

private:
    // What the helper thread shares with its owner; the helper keeps it alive while it runs.
    struct Shared {
        threads::Mutex Mutex;
        threads::CondVar Changed;
        std::shared_ptr<void> Subject GUARDED_BY(Mutex);
        TimeLimitedStep::Step Work GUARDED_BY(Mutex) = nullptr;
        bool StepWaiting GUARDED_BY(Mutex) = false;
        bool Running GUARDED_BY(Mutex) = false;
        bool Finished GUARDED_BY(Mutex) = false;
        MMRESULT Result GUARDED_BY(Mutex) = MMSYSERR_NOERROR;
        bool Quit GUARDED_BY(Mutex) = false;
    };
    static void serve(const std::shared_ptr<Shared>& shared);

    const std::chrono::milliseconds Limit;
    const std::shared_ptr<Shared> State = std::make_shared<Shared>();
    std::thread Helper; // started by the first step
};

} // namespace kvadron::audio
