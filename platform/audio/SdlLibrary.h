// SDL2, opened at run time by the first sound device rather than linked: a program starts
// without SDL and the fifty-odd libraries it brings until it plays, and on a machine without
// SDL a device fails to open, with the reason, instead of the program failing to start. SDL's
// headers still give the types and constants.
#pragma once

#include <memory>

#include <SDL.h>

#include "platform/audio/StreamingWaveOut.h"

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
    // SDL2's run-time library, by the name its package installs it under.
    static constexpr const char* DefaultName = "libSDL2-2.0.so.0";

    // Opens the library called `name` and looks up every function of SdlFunctions. When that
    // fails, loaded() is false and `cause` says why in one line: not installed (in the dynamic
    // loader's words), or a library without one of the functions.
    SdlLibrary(const char* name, FailureCause& cause);

    bool loaded() const { return Library != nullptr; }
    // Only when loaded().
    const SdlFunctions& functions() const { return Functions; }

private:
    struct Unload {
        void operator()(void* library) const;
    };
    std::unique_ptr<void, Unload> Library;
    SdlFunctions Functions;
};

} // namespace kvadron::audio
