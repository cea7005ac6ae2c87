#include "platform/audio/SdlLibrary.h"

#include <dlfcn.h>

#include <cstdio>

namespace kvadron::audio {
namespace {

template <typename Function>
bool resolve(void* library, const char* name, Function& function, FailureCause& cause) {
    void* symbol = dlsym(library, name);
    if (symbol == nullptr) {
        std::snprintf(cause.data(), cause.size(), "SDL2 has no %s: %s", name, dlerror());
        return false;
    }
    // POSIX guarantees that a function's address survives the trip through void*.
    function = reinterpret_cast<Function>(symbol);
    return true;
}

bool resolveAll(void* library, SdlFunctions& functions, FailureCause& cause) {
    return resolve(library, "SDL_GetError", functions.GetError, cause) &&
           resolve(library, "SDL_SetHint", functions.SetHint, cause) &&
           resolve(library, "SDL_InitSubSystem", functions.InitSubSystem, cause) &&
           resolve(library, "SDL_QuitSubSystem", functions.QuitSubSystem, cause) &&
           resolve(library, "SDL_OpenAudioDevice", functions.OpenAudioDevice, cause) &&
           resolve(library, "SDL_GetAudioDeviceStatus", functions.GetAudioDeviceStatus, cause) &&
           resolve(library, "SDL_PauseAudioDevice", functions.PauseAudioDevice, cause) &&
           resolve(library, "SDL_CloseAudioDevice", functions.CloseAudioDevice, cause);
}

} // namespace

// RTLD_NODELETE: once loaded SDL stays, since it leaves behind what outlives our last call into
// it (thread-local keys with its own destructors, its drivers' libraries).
SdlLibrary::SdlLibrary(const char* name, FailureCause& cause)
    : Library(dlopen(name, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) {
    if (!Library) {
        std::snprintf(cause.data(), cause.size(), "SDL2 is not installed: %s", dlerror());
        return;
    }
    if (!resolveAll(Library.get(), Functions, cause)) {
        Library.reset();
        return;
    }
    Functions.TlsCleanup =
        reinterpret_cast<decltype(&SDL_TLSCleanup)>(dlsym(Library.get(), "SDL_TLSCleanup"));
}

void SdlLibrary::Unload::operator()(void* library) const {
    dlclose(library);
}

} // namespace kvadron::audio
