#include "platform/audio/SdlWaveOut.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

#include <SDL.h>

#include "platform/audio/SdlLibrary.h"

namespace kvadron::audio {
namespace {

// Samples per SDL buffer: about a twentieth of a second, so that SDL's audio thread wakes
// rarely (low CPU use) at every rate, and at most 2048 (46 ms at 44100 Hz) so that a Reset is
// heard soon. The player queues more than that ahead.
Uint16 samplesPerBuffer(std::uint32_t rate) {
    return static_cast<Uint16>(std::clamp<std::uint32_t>(std::bit_ceil(rate / 20), 256, 2048));
}

void keepCause(const SdlFunctions& sdl, FailureCause& cause) {
    std::snprintf(cause.data(), cause.size(), "SDL: %s", sdl.GetError());
}

bool sameFormat(const PCMWAVEFORMAT& a, const PCMWAVEFORMAT& b) {
    return a.nChannels == b.nChannels && a.nSamplesPerSec == b.nSamplesPerSec &&
           a.wBitsPerSample == b.wBitsPerSample;
}

} // namespace

SdlSink::SdlSink() : SdlSink(SdlLibrary::DefaultName) {}

SdlSink::SdlSink(const char* libraryName, std::chrono::milliseconds openLimit)
    : Sound(std::make_shared<Output>(libraryName)), Opening(openLimit) {}

SdlSink::~SdlSink() {
    if (DeviceStalled) {
        Sound->Abandoned = true;
    }
}

MMRESULT SdlSink::start(const PCMWAVEFORMAT& format, SampleSource& source, FailureCause& cause) {
    // Nothing is handed to an opening that still hangs: it reads what it was given.
    std::optional<MMRESULT> opened;
    FailureCause helperFailure{};
    if (!Opening.busy()) {
        Sound->Requested = format;
        Sound->Renew = DeviceStalled.exchange(false) || Sound->Renew;
        opened = Opening.run(
            Sound, [](void* sound) { return static_cast<Output*>(sound)->openOnHelper(); },
            helperFailure);
    }
    if (!opened) {
        const std::chrono::duration<double> waited = Opening.limit();
        std::snprintf(cause.data(), cause.size(),
                      "SDL: the sound system has not answered within %.1f s", waited.count());
        return MMSYSERR_NODRIVER;
    }
    if (*opened != MMSYSERR_NOERROR) {
        cause = helperFailure[0] != '\0' ? helperFailure : Sound->Cause;
        return *opened;
    }
    // While paused SDL calls no pull; unpausing, at the first buffer, hands the source over to
    // its audio thread.
    Sound->Source = &source;
    AwaitingFirstBuffer = true;
    return MMSYSERR_NOERROR;
}

void SdlSink::queued() {
    if (AwaitingFirstBuffer.exchange(false)) {
        Sound->Sdl->functions().PauseAudioDevice(Sound->Device, 0);
    }
}

void SdlSink::stalled() {
    DeviceStalled = true;
}

void SdlSink::stop() {
    AwaitingFirstBuffer = false;
    if (Sound->Device != 0) {
        // Returns once a running pull has ended; a paused device pulls no more.
        Sound->Sdl->functions().PauseAudioDevice(Sound->Device, 1);
    }
    Sound->Source = nullptr;
}

SdlSink::Output::Output(const char* libraryName) : LibraryName(libraryName) {}

SdlSink::Output::~Output() {
    if (Abandoned) {
        // Closing the device, quitting SDL's audio or unloading SDL would each wait for an SDL
        // thread that may wait for its server for ever: all three are left to the program's
        // end.
        static_cast<void>(Sdl.release());
        return;
    }
    closeDevice();
    releaseSubsystem();
}

MMRESULT SdlSink::Output::openOnHelper() {
    const MMRESULT result = open(Requested);
    // The helper thread ends some day; what SDL keeps for it would be lost then.
    if (Sdl && Sdl->functions().TlsCleanup != nullptr) {
        Sdl->functions().TlsCleanup();
    }
    return result;
}

MMRESULT SdlSink::Output::open(const PCMWAVEFORMAT& format) {
    Cause[0] = '\0';
    if (const MMRESULT held = holdSubsystem(); held != MMSYSERR_NOERROR) {
        return held;
    }
    if (Renew) {
        // The core gave the last device up while SDL still called it working: its SDL thread
        // waits for a server that has gone or stopped, and closing the device would wait with
        // it. It stays open and paused, and a new device is opened beside it.
        Renew = false;
        if (Device != 0) {
            Device = 0;
            Abandoned = true;
        }
    }
    if (Device != 0 && (!sameFormat(DeviceFormat, format) || deviceLost())) {
        closeDevice();
    }
    if (Device == 0) {
        return openDevice(format);
    }
    return MMSYSERR_NOERROR;
}

MMRESULT SdlSink::Output::holdSubsystem() {
    // Our own reference to the subsystem (SDL counts them), kept while devices come and go so
    // that an Open does not re-detect every driver.
    if (AlsaMessages) {
        return MMSYSERR_NOERROR;
    }
    if (!Sdl) {
        auto library = std::make_unique<const SdlLibrary>(LibraryName, Cause);
        if (!library->loaded()) {
            return MMSYSERR_NODRIVER;
        }
        Sdl = std::move(library);
    }
    const SdlFunctions& sdl = Sdl->functions();
    // The audio subsystem brings SDL's events, whose SIGINT and SIGTERM handlers would only
    // queue a quit event that nobody reads: the program could no longer be interrupted.
    sdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    AlsaMessages.emplace();
    if (sdl.InitSubSystem(SDL_INIT_AUDIO) != 0) {
        keepCause(sdl, Cause);
        AlsaMessages.reset();
        return MMSYSERR_NODRIVER;
    }
    return MMSYSERR_NOERROR;
}

void SdlSink::Output::releaseSubsystem() {
    if (AlsaMessages) {
        Sdl->functions().QuitSubSystem(SDL_INIT_AUDIO);
        AlsaMessages.reset();
    }
}

MMRESULT SdlSink::Output::openDevice(const PCMWAVEFORMAT& format) {
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(format.nSamplesPerSec);
    want.format = format.wBitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    want.channels = static_cast<Uint8>(format.nChannels);
    want.samples = samplesPerBuffer(format.nSamplesPerSec);
    want.callback = &Output::pull;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts for the card, so `have` is `want` and what we write is
    // what is heard. The device starts paused.
    const SdlFunctions& sdl = Sdl->functions();
    Device = sdl.OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (Device == 0) {
        keepCause(sdl, Cause);
        // Give the subsystem back, so that the next Open looks for drivers again (a sound
        // server may have started since).
        releaseSubsystem();
        return MMSYSERR_NODRIVER;
    }
    Silence = have.silence;
    DeviceFormat = format;
    return MMSYSERR_NOERROR;
}

bool SdlSink::Output::deviceLost() const {
    // SDL keeps calling a device that failed, into a scratch buffer, and says so only here.
    return Sdl->functions().GetAudioDeviceStatus(Device) == SDL_AUDIO_STOPPED;
}

void SdlSink::Output::closeDevice() {
    if (Device != 0) {
        Sdl->functions().CloseAudioDevice(Device);
        Device = 0;
    }
}

void SdlSink::Output::pull(void* output, std::uint8_t* stream, int length) {
    auto& self = *static_cast<Output*>(output);
    SampleSource* const source = self.Source;
    if (self.deviceLost()) {
        source->lost();
        std::memset(stream, self.Silence, static_cast<std::size_t>(length));
        return;
    }
    source->take(stream, static_cast<std::size_t>(length));
}

} // namespace kvadron::audio
