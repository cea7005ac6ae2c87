// A stand-in for SDL2's library with the calls the SDL device makes, whose audio start-up hangs
// while a test says so, as SDL's does when a sound server accepts the connection and never
// answers. Its device opens, never plays and never fails.
#include <SDL.h>

#include <condition_variable>
#include <mutex>

namespace {

struct Control {
    std::mutex Mutex;
    std::condition_variable Changed;
    bool Hanging = false;
    int StartUps = 0;
    int ShutDowns = 0;
};

Control& control() {
    static Control shared;
    return shared;
}

} // namespace

extern "C" {

// The test's handles, found with dlsym.
__attribute__((visibility("default"))) void kvadronFakeSdlReset(int hanging) {
    Control& c = control();
    const std::lock_guard lock(c.Mutex);
    c.Hanging = hanging != 0;
    c.StartUps = 0;
    c.ShutDowns = 0;
    c.Changed.notify_all();
}
__attribute__((visibility("default"))) void kvadronFakeSdlAnswer() {
    Control& c = control();
    const std::lock_guard lock(c.Mutex);
    c.Hanging = false;
    c.Changed.notify_all();
}
__attribute__((visibility("default"))) int kvadronFakeSdlStartUps() {
    Control& c = control();
    const std::lock_guard lock(c.Mutex);
    return c.StartUps;
}
__attribute__((visibility("default"))) int kvadronFakeSdlShutDowns() {
    Control& c = control();
    const std::lock_guard lock(c.Mutex);
    return c.ShutDowns;
}

const char* SDL_GetError(void) {
    return "the fake SDL failed";
}

SDL_bool SDL_SetHint(const char* /*name*/, const char* /*value*/) {
    return SDL_TRUE;
}

int SDL_InitSubSystem(Uint32 /*flags*/) {
    Control& c = control();
    std::unique_lock lock(c.Mutex);
    ++c.StartUps;
    c.Changed.wait(lock, [&c] { return !c.Hanging; });
    return 0;
}

void SDL_QuitSubSystem(Uint32 /*flags*/) {
    Control& c = control();
    const std::lock_guard lock(c.Mutex);
    ++c.ShutDowns;
}

SDL_AudioDeviceID SDL_OpenAudioDevice(const char* /*device*/, int /*iscapture*/,
                                      const SDL_AudioSpec* desired, SDL_AudioSpec* obtained,
                                      int /*allowed_changes*/) {
    *obtained = *desired;
    obtained->silence = desired->format == AUDIO_U8 ? 0x80 : 0;
    return 1;
}

SDL_AudioStatus SDL_GetAudioDeviceStatus(SDL_AudioDeviceID /*dev*/) {
    return SDL_AUDIO_PAUSED;
}

void SDL_PauseAudioDevice(SDL_AudioDeviceID /*dev*/, int /*pause_on*/) {}

void SDL_CloseAudioDevice(SDL_AudioDeviceID /*dev*/) {}

} // extern "C"
