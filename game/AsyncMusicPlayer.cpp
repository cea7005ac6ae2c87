#include "game/AsyncMusicPlayer.h"

#include "platform/audio/ThreadStart.h"

#include <array>
#include <exception>
#include <utility>

namespace kvadron {

AsyncMusicPlayer::AsyncMusicPlayer(std::unique_ptr<MusicPlayer> player, WindowThreadPost post)
    : Player(std::move(player)), Post(std::move(post)) {}

AsyncMusicPlayer::~AsyncMusicPlayer() {
    {
        const threads::MutexLock lock(State->Mutex);
        State->Quit = true;
        State->Pending = Wanted{};
    }
    State->Changed.notifyAll();
    if (Worker.joinable()) {
        Worker.join();
    }
}

void AsyncMusicPlayer::SetLoop(bool loop) {
    ask([loop](Wanted& wanted) { wanted.Loop = loop; });
}

bool AsyncMusicPlayer::LoadSong(const std::string& fileName) {
    // A load stops what plays: what was wanted to play or stop before it no longer matters.
    ask([&fileName](Wanted& wanted) {
        wanted.Song = fileName;
        wanted.StopFirst = false;
        wanted.Then = Wanted::Last::Nothing;
    });
    return true;
}

void AsyncMusicPlayer::Play() {
    ask([](Wanted& wanted) {
        // Off and on again plays the tune from its start, as a stop and a play in turn do.
        if (wanted.Then == Wanted::Last::Stop) {
            wanted.StopFirst = true;
        }
        wanted.Then = Wanted::Last::Play;
    });
}

void AsyncMusicPlayer::Stop() {
    ask([](Wanted& wanted) { wanted.Then = Wanted::Last::Stop; });
}

bool AsyncMusicPlayer::isPlaying() const {
    return Player->isPlaying();
}

void AsyncMusicPlayer::onAnswer(AnswerHandler handler) {
    const threads::MutexLock lock(State->Mutex);
    State->Handler = std::move(handler);
}

bool AsyncMusicPlayer::settled() const {
    const threads::MutexLock lock(State->Mutex);
    return !State->Pending.any() && !State->Busy && !State->Answer;
}

void AsyncMusicPlayer::ask(const std::function<void(Wanted&)>& change) {
    threads::MutexLock lock(State->Mutex);
    change(State->Pending);
    const std::uint64_t request = ++State->Asked;
    if (Worker.joinable()) {
        State->Changed.notifyAll();
        return;
    }
    lock.unlock();
    std::array<char, 128> reason{};
    const bool started = audio::startThread(
        Worker, [this] { run(); }, reason);
    lock.lock();
    if (!started) {
        // Nothing will carry it out; the next request tries again.
        State->Pending = Wanted{};
        answer(lock, request,
               {false, std::string("Не хватает памяти для музыки: её поток не запустился (") +
                           reason.data() + ")."});
    }
}

void AsyncMusicPlayer::run() {
    threads::MutexLock lock(State->Mutex);
    for (;;) {
        while (!State->Quit && !State->Pending.any()) {
            State->Changed.wait(State->Mutex);
        }
        if (State->Quit) {
            return;
        }
        const Wanted wanted = std::exchange(State->Pending, Wanted{});
        const std::uint64_t request = State->Asked;
        State->Busy = true;
        lock.unlock();
        std::string failure = carryOut(wanted);
        const bool playing = Player->isPlaying();
        lock.lock();
        State->Busy = false;
        answer(lock, request, {playing, std::move(failure)});
    }
}

std::string AsyncMusicPlayer::carryOut(const Wanted& wanted) {
    try {
        if (wanted.Loop) {
            Player->SetLoop(*wanted.Loop);
        }
        if (wanted.Song) {
            // Whether it loaded does not matter: a player without a tune plays nothing.
            Player->LoadSong(*wanted.Song);
        }
        if (wanted.StopFirst) {
            Player->Stop();
        }
        if (wanted.Then == Wanted::Last::Play) {
            Player->Play();
        } else if (wanted.Then == Wanted::Last::Stop) {
            Player->Stop();
        }
        return {};
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "Музыка остановилась из-за неизвестной ошибки.";
    }
}

void AsyncMusicPlayer::answer(threads::MutexLock& lock, std::uint64_t request, MusicAnswer reply) {
    State->Answered = request;
    State->Answer = std::move(reply);
    lock.unlock();
    Post([state = std::weak_ptr<Shared>(State)] { deliver(state); });
    lock.lock();
}

void AsyncMusicPlayer::deliver(const std::weak_ptr<Shared>& weakState) {
    const std::shared_ptr<Shared> state = weakState.lock();
    if (!state) {
        return;
    }
    MusicAnswer reply;
    AnswerHandler handler;
    {
        const threads::MutexLock lock(state->Mutex);
        if (!state->Answer) {
            return; // an earlier delivery took it
        }
        reply = *std::exchange(state->Answer, std::nullopt);
        if (state->Answered != state->Asked) {
            return; // a newer request will answer
        }
        handler = state->Handler;
    }
    if (handler) {
        handler(reply);
    }
}

} // namespace kvadron
