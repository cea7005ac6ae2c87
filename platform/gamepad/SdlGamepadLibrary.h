// The pads' calls of SDL2, opened at run time as the sound card opens it
// (platform/sdl/RuntimeLibrary.h): the game starts without SDL installed, and then simply has no
// pads. Both open the same library by the same name, so the dynamic loader keeps one copy and SDL
// one state for the two.
#pragma once

#include <string>

#include <SDL.h>

#include "platform/sdl/RuntimeLibrary.h"

namespace kvadron::gamepad {

// The calls of SDL that the pads take.
struct SdlGamepadFunctions {
    decltype(&SDL_GetError) GetError = nullptr;
    decltype(&SDL_SetHint) SetHint = nullptr;
    decltype(&SDL_InitSubSystem) InitSubSystem = nullptr;
    decltype(&SDL_QuitSubSystem) QuitSubSystem = nullptr;
    decltype(&SDL_PollEvent) PollEvent = nullptr;
    decltype(&SDL_JoystickGetDeviceInstanceID) JoystickGetDeviceInstanceID = nullptr;
    decltype(&SDL_GameControllerOpen) GameControllerOpen = nullptr;
    decltype(&SDL_GameControllerClose) GameControllerClose = nullptr;
};

class SdlGamepadLibrary {
public:
    // Opens the library called `name` and looks up every function of SdlGamepadFunctions. When
    // that fails, loaded() is false and `failure` says why in one line.
    SdlGamepadLibrary(const char* name, std::string& failure);

    bool loaded() const { return Runtime.loaded(); }
    // Only when loaded().
    const SdlGamepadFunctions& functions() const { return Functions; }

private:
    sdl::RuntimeLibrary Runtime;
    SdlGamepadFunctions Functions;
};

} // namespace kvadron::gamepad
