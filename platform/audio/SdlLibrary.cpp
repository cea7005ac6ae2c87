#include "platform/audio/SdlLibrary.h"

#include <cstdio>

namespace kvadron::audio {

SdlLibrary::SdlLibrary(const char* name, FailureCause& cause) : Runtime(name) {
    const bool found =
        Runtime.resolve("SDL_GetError", Functions.GetError) &&
        Runtime.resolve("SDL_SetHint", Functions.SetHint) &&
        Runtime.resolve("SDL_InitSubSystem", Functions.InitSubSystem) &&
        Runtime.resolve("SDL_QuitSubSystem", Functions.QuitSubSystem) &&
        Runtime.resolve("SDL_OpenAudioDevice", Functions.OpenAudioDevice) &&
        Runtime.resolve("SDL_GetAudioDeviceStatus", Functions.GetAudioDeviceStatus) &&
        Runtime.resolve("SDL_PauseAudioDevice", Functions.PauseAudioDevice) &&
        Runtime.resolve("SDL_CloseAudioDevice", Functions.CloseAudioDevice);
    if (!found) {
        std::snprintf(cause.data(), cause.size(), "%s", Runtime.failure());
        return;
    }
    Runtime.resolveIfThere("SDL_TLSCleanup", Functions.TlsCleanup);
}

} // namespace kvadron::audio
