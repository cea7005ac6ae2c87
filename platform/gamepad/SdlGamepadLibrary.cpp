#include "platform/gamepad/SdlGamepadLibrary.h"

namespace kvadron::gamepad {

SdlGamepadLibrary::SdlGamepadLibrary(const char* name, std::string& failure) : Runtime(name) {
    const bool found =
        Runtime.resolve("SDL_GetError", Functions.GetError) &&
        Runtime.resolve("SDL_SetHint", Functions.SetHint) &&
        Runtime.resolve("SDL_InitSubSystem", Functions.InitSubSystem) &&
        Runtime.resolve("SDL_QuitSubSystem", Functions.QuitSubSystem) &&
        Runtime.resolve("SDL_PollEvent", Functions.PollEvent) &&
        Runtime.resolve("SDL_JoystickGetDeviceInstanceID", Functions.JoystickGetDeviceInstanceID) &&
        Runtime.resolve("SDL_GameControllerOpen", Functions.GameControllerOpen) &&
        Runtime.resolve("SDL_GameControllerClose", Functions.GameControllerClose);
    if (!found) {
        failure = Runtime.failure();
    }
}

} // namespace kvadron::gamepad
