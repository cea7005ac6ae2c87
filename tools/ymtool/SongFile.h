#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/WaveOut.h"
#include "player/CYmEngine.h"

namespace kvadron::ymtool {

// A song read into an engine (playing through `soundCard`, or through no device at all),
// after `configure` set the engine up. A packed song goes through the player's own unpacker
// and song parser, as the game loads its tunes; an unpacked song file (one that starts with a
// YM magic) is parsed as it is, which the game never does. Throws CommandError, naming the
// file and what is wrong with it, for bytes that are not a song the player can play.
class LoadedSong {
public:
    LoadedSong(const std::string& name, std::vector<std::uint8_t> bytes,
               const std::function<void(CYmEngine&)>& configure = {},
               audio::WaveOut* soundCard = nullptr);
    LoadedSong(const LoadedSong&) = delete;
    LoadedSong& operator=(const LoadedSong&) = delete;

    CYmEngine& engine() const { return *Engine; }
    // The song's magic as stored ("YM2!", "YM3!", "YM3b", "YM5!" or "YM6!").
    std::string magic() const;
    // Whether it came packed.
    bool packed() const { return Image.empty(); }

private:
    // An unpacked song as read, which the engine reads in place; empty for a packed one, whose
    // song the engine's unpacker holds. Before the engine, which goes first.
    std::vector<std::uint8_t> Image;
    std::unique_ptr<CYmEngine> Engine;
};

} // namespace kvadron::ymtool
