#include "platform/gamepad/SdlGamepadLibrary.h"

#include <dlfcn.h>

namespace kvadron::gamepad {
namespace {

template <typename Function>
bool resolve(void* library, const char* name, Function& function, std::string& failure) {
    void* symbol = dlsym(library, name);
    if (symbol == nullptr) {
        failure = std::string("SDL2 has no ") + name + ": " + dlerror();
        return false;
    }
    // POSIX guarantees that a function's address survives the trip through void*.
    function = reinterpret_cast<Function>(symbol);
    return true;
}

bool resolveAll(void* library, SdlGamepadFunctions& functions, std::string& failure) {
    return resolve(library, "SDL_GetError", functions.GetError, failure) &&
           resolve(library, "SDL_SetHint", functions.SetHint, failure) &&
           resolve(library, "SDL_InitSubSystem", functions.InitSubSystem, failure) &&
           resolve(library, "SDL_QuitSubSystem", functions.QuitSubSystem, failure) &&
           resolve(library, "SDL_PollEvent", functions.PollEvent, failure) &&
           resolve(library, "SDL_JoystickGetDeviceInstanceID",
                   functions.JoystickGetDeviceInstanceID, failure) &&
           resolve(library, "SDL_GameControllerOpen", functions.GameControllerOpen, failure) &&
           resolve(library, "SDL_GameControllerClose", functions.GameControllerClose, failure);
}

} // namespace

// RTLD_NODELETE, as for the sound card: SDL leaves behind what outlives our last call into it.
SdlGamepadLibrary::SdlGamepadLibrary(const char* name, std::string& failure)
    : Library(dlopen(name, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) {
    if (!Library) {
        failure = std::string("SDL2 is not installed: ") + dlerror();
        return;
    }
    if (!resolveAll(Library.get(), Functions, failure)) {
        Library.reset();
    }
}

void SdlGamepadLibrary::Unload::operator()(void* library) const {
    dlclose(library);
}

} // namespace kvadron::gamepad
