#pragma once

#include <functional>
#include <string>

namespace kvadron {

// How a request to a player that answers later ended: whether the music plays now, and the
// failure of the sound device that ended it, if one did.
struct MusicAnswer {
    bool Playing = false;
    std::string Failure;
};

// What the game asks of its music player: loop the tune, load a tune file (stopping what
// plays; false when it cannot be loaded), play the loaded tune, stop, and whether it plays.
// A player that carries requests out at once raises the sound device's failures from Play,
// Stop and LoadSong. One that carries them out later (on a thread of its own, so that the
// window never waits for the sound system) returns at once and tells how the last request
// ended through the answer handler, on the window thread.
class MusicPlayer {
public:
    using AnswerHandler = std::function<void(const MusicAnswer&)>;

    virtual ~MusicPlayer() = default;
    virtual void SetLoop(bool loop) = 0;
    virtual bool LoadSong(const std::string& fileName) = 0;
    virtual void Play() = 0;
    virtual void Stop() = 0;
    // The music plays now (not: will, once the requests are carried out). Any thread may ask.
    virtual bool isPlaying() const = 0;
    // Where a player that answers later sends its answers; one that raises never calls it.
    virtual void onAnswer(AnswerHandler /*handler*/) {}
};

} // namespace kvadron
