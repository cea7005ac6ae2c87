#pragma once

#include "platform/gamepad/GamepadSource.h"
#include "platform/sdl/RuntimeLibrary.h"

#include <memory>
#include <optional>
#include <string>

namespace kvadron::gamepad {

// The pads that SDL2's game-controller layer knows (any pad it has a mapping for), plugged in
// before or after the start. Each pad is opened when it arrives and closed when it goes.
class SdlGamepads final : public GamepadSource {
    // SDL and the open pads, kept out of sight of those who include this.
    struct State;
    // Only open() makes one, after the subsystem has started.
    struct Started {};

public:
    // SDL2's run-time library, by the name its package installs it under.
    static constexpr const char* DefaultLibrary = sdl::LibraryName;

    // Opens SDL and starts its game-controller subsystem; null when either fails, with the
    // reason in `failure`.
    static std::unique_ptr<SdlGamepads> open(std::string& failure,
                                             const char* libraryName = DefaultLibrary);
    SdlGamepads(Started, std::unique_ptr<State> state);
    ~SdlGamepads() override;
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    // Takes SDL's waiting events; those of other kinds (the sound's, the joysticks' own) are
    // dropped on the way, since nothing else in the program reads SDL's queue.
    std::optional<GamepadEvent> nextEvent() override;

private:
    std::unique_ptr<State> Sdl;
};

} // namespace kvadron::gamepad
