#pragma once

#include <string>

namespace kvadron {

// What the game asks of its music player: loop the tune, load a tune file (stopping what
// plays; false when it cannot be loaded), play the loaded tune, stop.
class MusicPlayer {
public:
    virtual ~MusicPlayer() = default;
    virtual void SetLoop(bool loop) = 0;
    virtual bool LoadSong(const std::string& fileName) = 0;
    virtual void Play() = 0;
    virtual void Stop() = 0;
};

// The player until the music engine is in: loads nothing and plays nothing.
class SilentMusicPlayer final : public MusicPlayer {
public:
    void SetLoop(bool /*loop*/) override {}
    bool LoadSong(const std::string& /*fileName*/) override { return false; }
    void Play() override {}
    void Stop() override {}
};

} // namespace kvadron
