// Starting a thread of the sound output. A system that cannot start one more thread (its memory
// or its threads used up, as under `ulimit -v`) refuses the sound, not the program: the caller
// turns the refusal into a failure of its own, and the program plays on silent.
#pragma once

#include <cstdio>
#include <new>
#include <span>
#include <system_error>
#include <thread>
#include <utility>

namespace kvadron::audio {

// Starts `body` on `thread`. False when the system refuses, with its words for why in `reason`.
template <typename Body>
bool startThread(std::thread& thread, Body&& body, std::span<char> reason) {
    const auto say = [reason](const char* said) {
        if (!reason.empty()) {
            std::snprintf(reason.data(), reason.size(), "%s", said);
        }
    };
    try {
        thread = std::thread(std::forward<Body>(body));
        return true;
    } catch (const std::system_error& error) {
        say(error.what()); // while the exception, and its text, still exist
    } catch (const std::bad_alloc&) {
        say("out of memory");
    }
    return false;
}

// The same, with the reason as a failed Open's cause: "<role> could not start: <why>".
template <typename Body>
bool startThread(std::thread& thread, Body&& body, const char* role, std::span<char> cause) {
    char said[128] = {};
    if (startThread(thread, std::forward<Body>(body), std::span<char>(said))) {
        return true;
    }
    if (!cause.empty()) {
        std::snprintf(cause.data(), cause.size(), "%s could not start: %s", role, said);
    }
    return false;
}

} // namespace kvadron::audio
