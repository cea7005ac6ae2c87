#pragma once

#include <string>

#include "game/MusicPlayer.h"
#include "platform/audio/WaveOut.h"
#include "player/CYmEngine.h"

namespace kvadron {

// The engine as a music player, streaming through a wave-out device that outlives it. It
// carries every request out at once and raises the device's failures: the game runs it on the
// thread of an AsyncMusicPlayer.
class EngineMusicPlayer final : public MusicPlayer {
public:
    explicit EngineMusicPlayer(audio::WaveOut& waveOut) : Engine(waveOut) {}
    void SetLoop(bool loop) override { Engine.SetLoop(loop); }
    bool LoadSong(const std::string& fileName) override { return Engine.LoadSong(fileName); }
    void Play() override { Engine.Play(); }
    void Stop() override { Engine.Stop(); }
    bool isPlaying() const override { return Engine.Playing != 0; }

    // For tests, between requests.
    const CYmEngine& engine() const { return Engine; }

private:
    CYmEngine Engine;
};

} // namespace kvadron
