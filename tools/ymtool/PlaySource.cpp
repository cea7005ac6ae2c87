#include "tools/ymtool/PlaySource.h"

#include <algorithm>

namespace kvadron::ymtool {

namespace {

constexpr std::uint32_t HeaderSize = sizeof(audio::WAVEHDR);

} // namespace

PlaySource::PlaySource(kvym_song* song, const audio::PCMWAVEFORMAT& format)
    : Song(song), Format(format) {
    const std::size_t bytes = std::size_t{format.nSamplesPerSec} / 10 * format.nBlockAlign;
    for (Buffer& buffer : Buffers) {
        buffer.Bytes.resize(bytes);
        buffer.Header.lpData = buffer.Bytes.data();
    }
}

PlaySource::~PlaySource() {
    stop();
}

audio::MMRESULT PlaySource::start(audio::WaveOut& waveOut) {
    Device = &waveOut;
    if (const audio::MMRESULT opened =
            waveOut.Open(&Handle, audio::WAVE_MAPPER, Format, &PlaySource::done,
                         reinterpret_cast<std::uintptr_t>(this), audio::CALLBACK_FUNCTION);
        opened != audio::MMSYSERR_NOERROR) {
        Handle = nullptr;
        return opened;
    }
    // All rendered before the first goes out: from then on only the device's thread renders.
    std::size_t ready = 0;
    while (ready < Buffers.size() && !SongEnded) {
        render(Buffers[ready]);
        if (Buffers[ready].Header.dwBufferLength == 0) {
            break;
        }
        if (const audio::MMRESULT prepared =
                waveOut.PrepareHeader(Handle, &Buffers[ready].Header, HeaderSize);
            prepared != audio::MMSYSERR_NOERROR) {
            stop();
            return prepared;
        }
        ++ready;
    }
    if (ready == 0) {
        Finished = true; // a song without a frame has played to its end
        return audio::MMSYSERR_NOERROR;
    }
    for (std::size_t i = 0; i < ready; ++i) {
        {
            const threads::MutexLock lock(Mutex);
            ++Out;
        }
        if (const audio::MMRESULT queued = waveOut.Write(Handle, &Buffers[i].Header, HeaderSize);
            queued != audio::MMSYSERR_NOERROR) {
            {
                const threads::MutexLock lock(Mutex);
                --Out;
            }
            stop();
            return queued;
        }
    }
    return audio::MMSYSERR_NOERROR;
}

void PlaySource::stop() {
    if (Handle == nullptr) {
        return;
    }
    {
        const threads::MutexLock lock(Mutex);
        Stopping = true;
    }
    Device->Reset(Handle);
    {
        // Whatever was queued comes back as played, now or, when the device was just lost or
        // gives up a stall, soon.
        const threads::MutexLock lock(Mutex);
        while (Out != 0) {
            AllBack.wait(Mutex);
        }
    }
    readPosition();
    for (Buffer& buffer : Buffers) {
        Device->UnprepareHeader(Handle, &buffer.Header, HeaderSize);
    }
    Device->Close(Handle);
    Handle = nullptr;
}

std::int64_t PlaySource::framesPlayed() {
    readPosition();
    return Played;
}

void PlaySource::readPosition() {
    if (Handle == nullptr) {
        return;
    }
    audio::MMTIME time;
    time.wType = audio::TIME_SAMPLES;
    if (Device->GetPosition(Handle, &time, sizeof(time)) != audio::MMSYSERR_NOERROR ||
        time.wType != audio::TIME_SAMPLES) {
        return;
    }
    Played += static_cast<std::uint32_t>(time.u.sample - LastPosition);
    LastPosition = time.u.sample;
}

void PlaySource::render(Buffer& buffer) {
    const std::int64_t frames = static_cast<std::int64_t>(buffer.Bytes.size() / Format.nBlockAlign);
    const std::int64_t rendered =
        std::max<std::int64_t>(kvym_render(Song, buffer.Bytes.data(), frames), 0);
    buffer.Header.dwBufferLength = static_cast<std::uint32_t>(rendered * Format.nBlockAlign);
    if (rendered < frames) {
        SongEnded = true;
    }
}

void PlaySource::done(audio::HWAVEOUT /*device*/, std::uint32_t message, std::uintptr_t instance,
                      std::uintptr_t param1, std::uintptr_t /*param2*/) {
    if (message == audio::WOM_DONE) {
        reinterpret_cast<PlaySource*>(instance)->bufferBack(
            *reinterpret_cast<audio::WAVEHDR*>(param1));
    }
}

void PlaySource::bufferBack(audio::WAVEHDR& header) {
    const threads::MutexLock lock(Mutex);
    if (!Stopping && !SongEnded && !Lost) {
        Buffer& buffer = *std::find_if(Buffers.begin(), Buffers.end(),
                                       [&](const Buffer& b) { return &b.Header == &header; });
        render(buffer);
        if (header.dwBufferLength > 0) {
            if (Device->Write(Handle, &header, HeaderSize) == audio::MMSYSERR_NOERROR) {
                return;
            }
            // A device that takes no more buffers has stopped working.
            Lost = true;
        }
    }
    --Out;
    if (Out == 0 && SongEnded && !Lost && !Stopping) {
        Finished = true;
    }
    AllBack.notifyAll();
}

} // namespace kvadron::ymtool
