// The game's music thread over a player that the test scripts, and the window thread as a queue
// that the test runs.
#pragma once

#include "game/AsyncMusicPlayer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace kvadron::testing {

using Strings = std::vector<std::string>;

// Guards waits against a fault, so that it fails the test instead of stopping the run.
constexpr auto Patience = std::chrono::seconds(20);

// What the scripted player did, and the test's hold on its Play.
struct Script {
    std::mutex Mutex;
    std::condition_variable Changed;
    Strings Calls;
    std::vector<std::thread::id> Threads;
    bool HoldPlays = false;
    bool FailPlays = false;

    void record(const std::string& call) {
        const std::lock_guard lock(Mutex);
        Calls.push_back(call);
        Threads.push_back(std::this_thread::get_id());
        Changed.notify_all();
    }
    bool waitForCalls(std::size_t count) {
        std::unique_lock lock(Mutex);
        return Changed.wait_for(lock, Patience, [&] { return Calls.size() >= count; });
    }
    void release() {
        const std::lock_guard lock(Mutex);
        HoldPlays = false;
        Changed.notify_all();
    }
    Strings calls() {
        const std::lock_guard lock(Mutex);
        return Calls;
    }
};

// Carries requests out at once, as the engine does; Play can be held and made to fail.
class ScriptedPlayer final : public MusicPlayer {
public:
    explicit ScriptedPlayer(Script& script) : Told(script) {}
    void SetLoop(bool loop) override { Told.record(loop ? "SetLoop(1)" : "SetLoop(0)"); }
    bool LoadSong(const std::string& fileName) override {
        Told.record("LoadSong(" + fileName + ")");
        Playing = false;
        return true;
    }
    void Play() override {
        Told.record("Play");
        std::unique_lock lock(Told.Mutex);
        Told.Changed.wait(lock, [this] { return !Told.HoldPlays; });
        if (Told.FailPlays) {
            throw std::runtime_error("[WaveOutOpen]\r\nno device");
        }
        Playing = true;
    }
    void Stop() override {
        Told.record("Stop");
        Playing = false;
    }
    bool isPlaying() const override { return Playing; }

private:
    Script& Told;
    std::atomic<bool> Playing{false};
};

// The window thread's queue: posted from any thread, run by the test.
class WindowQueue {
public:
    void post(std::function<void()> call) {
        const std::lock_guard lock(Mutex);
        Posted.push_back(std::move(call));
    }
    std::size_t waiting() {
        const std::lock_guard lock(Mutex);
        return Posted.size();
    }
    void runPosted() {
        std::deque<std::function<void()>> calls;
        {
            const std::lock_guard lock(Mutex);
            calls.swap(Posted);
        }
        for (const auto& call : calls) {
            call();
        }
    }

private:
    std::mutex Mutex;
    std::deque<std::function<void()>> Posted;
};

class AsyncMusicPlayerTest : public ::testing::Test {
protected:
    void SetUp() override { make(); }

    void make() {
        Player = std::make_unique<AsyncMusicPlayer>(
            std::make_unique<ScriptedPlayer>(Told),
            [this](std::function<void()> call) { Window.post(std::move(call)); });
        Player->onAnswer([this](const MusicAnswer& answer) {
            Answers.push_back(answer);
            AnswerThreads.push_back(std::this_thread::get_id());
        });
    }

    // Runs what was posted until every request is carried out and answered.
    bool settle() {
        const auto deadline = std::chrono::steady_clock::now() + Patience;
        while (!Player->settled()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            Window.runPosted();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    Script Told;
    WindowQueue Window;
    std::vector<MusicAnswer> Answers;
    std::vector<std::thread::id> AnswerThreads;
    std::unique_ptr<AsyncMusicPlayer> Player;
};

} // namespace kvadron::testing
