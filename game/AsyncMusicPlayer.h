#pragma once

#include "game/MusicPlayer.h"
#include "platform/threads/Mutex.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace kvadron {

// Hands a function to the window thread, which runs it later from its event loop; callable
// from any thread (platform/qt/WindowThreadPost.h gives the toolkit's).
using WindowThreadPost = std::function<void(std::function<void()>)>;

// A music player that never makes the window wait for the sound system: each request only
// notes what is wanted now and returns, and a thread of its own carries the wanted state out on
// another player (the engine), which it owns from then on. Requests that come while one is
// under way are merged, so that the last one wins: a tune asked for later replaces one whose
// opening still hangs, and music switched off and on again restarts the tune. When a request
// has been carried out, the answer (playing or not, the failure if one ended it) goes to the
// window thread through `post`; an answer that a newer request has overtaken is dropped.
// A thread that cannot start is a failure of the music like the others: it is answered, and
// the next request tries again.
class AsyncMusicPlayer final : public MusicPlayer {
public:
    AsyncMusicPlayer(std::unique_ptr<MusicPlayer> player, WindowThreadPost post);
    // Waits for a request under way (the other player bounds its waits on the sound system),
    // drops those not begun, and lets the other player go on the calling thread.
    ~AsyncMusicPlayer() override;
    AsyncMusicPlayer(const AsyncMusicPlayer&) = delete;
    AsyncMusicPlayer& operator=(const AsyncMusicPlayer&) = delete;

    void SetLoop(bool loop) override;
    // The tune is loaded on the player's thread: this cannot tell yet whether it can be, and
    // gives true.
    bool LoadSong(const std::string& fileName) override;
    void Play() override;
    void Stop() override;
    bool isPlaying() const override;
    void onAnswer(AnswerHandler handler) override;

    // No request waits or is under way, and every answer has reached the window thread.
    bool settled() const;

private:
    // What is wanted and not yet carried out, in the order it is carried out.
    struct Wanted {
        std::optional<bool> Loop;
        std::optional<std::string> Song; // loaded first, which stops what plays
        bool StopFirst = false;          // stopped before it plays again
        enum class Last : std::uint8_t { Nothing, Play, Stop } Then = Last::Nothing;

        bool any() const { return Loop || Song || StopFirst || Then != Last::Nothing; }
    };
    // What the thread shares with the window thread; answers on their way hold it weakly, so
    // one that arrives after the player has gone does nothing.
    struct Shared {
        threads::Mutex Mutex;
        threads::CondVar Changed;
        Wanted Pending GUARDED_BY(Mutex);
        std::uint64_t Asked GUARDED_BY(Mutex) = 0; // requests so far
        bool Busy GUARDED_BY(Mutex) = false;       // the thread carries a request out
        bool Quit GUARDED_BY(Mutex) = false;
        std::uint64_t Answered GUARDED_BY(Mutex) = 0; // the request the waiting answer is for
        std::optional<MusicAnswer> Answer GUARDED_BY(Mutex);
        AnswerHandler Handler GUARDED_BY(Mutex);
    };

    // Notes a request; starts the thread when it does not run.
    void ask(const std::function<void(Wanted&)>& change) EXCLUDES(State->Mutex);
    void run() EXCLUDES(State->Mutex);
    // Carries `wanted` out; the failure that ended it, or none.
    std::string carryOut(const Wanted& wanted);
    // Hands an answer to the window thread; lets `lock` go while it posts. Unchecked inside:
    // the analysis cannot follow a lock passed by reference.
    void answer(threads::MutexLock& lock, std::uint64_t request, MusicAnswer reply)
        REQUIRES(State->Mutex) NO_THREAD_SAFETY_ANALYSIS;
    static void deliver(const std::weak_ptr<Shared>& state);

    std::unique_ptr<MusicPlayer> Player;
    WindowThreadPost Post;
    std::shared_ptr<Shared> State = std::make_shared<Shared>();
    std::thread Worker; // last: stopped before what it uses goes
};

} // namespace kvadron
