#pragma once

#include <string>

namespace kvadron {

// What the game asks of its music player: loop the tune, load a tune file (stopping what
// plays; false when it cannot be loaded), play the loaded tune, stop, and whether it plays.
// Play, Stop and LoadSong raise the sound device's failures.
class MusicPlayer {
public:
    virtual ~MusicPlayer() = default;
    virtual void SetLoop(bool loop) = 0;
    virtual bool LoadSong(const std::string& fileName) = 0;
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual bool isPlaying() const = 0;
};

} // namespace kvadron
