// libasound prints its own errors ("ALSA lib ...", a dozen lines at every attempt on a machine
// without a card) while SDL probes it. A program that reports a failed open in a line of its
// own wants none of them, so while this object lives libasound's errors go nowhere.
#pragma once

#include <memory>

namespace kvadron::audio {

class QuietAlsa {
public:
    // Does nothing where libasound is not installed.
    QuietAlsa();
    // Gives libasound its own error printer back.
    ~QuietAlsa();
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    struct Unload {
        void operator()(void* library) const;
    };
    // Our own reference to the library that SDL loads, so the handler set here is the one SDL's
    // ALSA driver meets.
    std::unique_ptr<void, Unload> Library;
};

} // namespace kvadron::audio
