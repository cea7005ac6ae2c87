// The sound card's calls of SDL2, which is opened at run time (platform/sdl/RuntimeLibrary.h).
#pragma once

#include <SDL.h>

#include "platform/audio/StreamingWaveOut.h"
#include "platform/sdl/RuntimeLibrary.h"

namespace kvadron::audio {

// The calls of SDL that the sound card's sink makes.
struct SdlFunctions {
    decltype(&SDL_GetError) GetError = nullptr;
    decltype(&SDL_SetHint) SetHint = nullptr;
    decltype(&SDL_InitSubSystem) InitSubSystem = nullptr;
    decltype(&SDL_QuitSubSystem) QuitSubSystem = nullptr;
    decltype(&SDL_OpenAudioDevice) OpenAudioDevice = nullptr;
    decltype(&SDL_GetAudioDeviceStatus) GetAudioDeviceStatus = nullptr;
    decltype(&SDL_PauseAudioDevice) PauseAudioDevice = nullptr;
    decltype(&SDL_CloseAudioDevice) CloseAudioDevice = nullptr;
    // Frees what SDL keeps for the calling thread (its error text); since SDL 2.0.16, null
    // before. A thread of ours that calls SDL calls it before it ends.
    decltype(&SDL_TLSCleanup) TlsCleanup = nullptr;
};

class SdlLibrary {
public:
    static constexpr const char* DefaultName = sdl::LibraryName;

    // Opens the library called `name` and looks up every function of SdlFunctions. When that
    // fails, loaded() is false and `cause` says why in one line: not installed (in the dynamic
    // loader's words), or a library without one of the functions.
    SdlLibrary(const char* name, FailureCause& cause);

    bool loaded() const { return Runtime.loaded(); }
    // Only when loaded().
    const SdlFunctions& functions() const { return Functions; }

private:
    sdl::RuntimeLibrary Runtime;
    SdlFunctions Functions;
};

} // namespace kvadron::audio
