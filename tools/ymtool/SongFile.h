#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/audio/WaveOut.h"
#include "player/CYmEngine.h"

namespace kvadron::ymtool {

// Creates an engine (playing through `soundCard`, or through no device at all), lets
// `configure` set it up and loads the song through LoadSong, as the game does. Throws
// CommandError, naming the file and what is wrong with it, for a file that is missing, not
// packed, damaged, refused by the song parser or of a kind the player lacks.
std::unique_ptr<CYmEngine> loadSong(const std::string& path,
                                    const std::function<void(CYmEngine&)>& configure = {},
                                    audio::WaveOut* soundCard = nullptr);

// The song's magic as stored in the file ("YM2!", "YM3!", "YM3b", "YM5!" or "YM6!").
std::string songMagic(const CYmEngine& engine);

} // namespace kvadron::ymtool
