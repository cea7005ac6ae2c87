// The wave-out device layer: the calls, formats, flags and completion order that the player's
// streaming relies on, with the names and values of the Windows wave-out interface. Backends:
// SdlWaveOut (the sound card, through SDL2), InstantWaveOut (a device that takes every sample
// at once, for stress runs) and ScriptedWaveOut (tests decide when buffers come back).
#pragma once

#include <atomic>
#include <cstdint>

namespace kvadron::audio {

// Result codes.
using MMRESULT = std::uint32_t;
inline constexpr MMRESULT MMSYSERR_NOERROR = 0;
inline constexpr MMRESULT MMSYSERR_ERROR = 1;
inline constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
inline constexpr MMRESULT MMSYSERR_NOTENABLED = 3;
inline constexpr MMRESULT MMSYSERR_ALLOCATED = 4;
inline constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
inline constexpr MMRESULT MMSYSERR_NODRIVER = 6;
inline constexpr MMRESULT MMSYSERR_NOMEM = 7;
inline constexpr MMRESULT MMSYSERR_NOTSUPPORTED = 8;
inline constexpr MMRESULT MMSYSERR_BADERRNUM = 9;
inline constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
inline constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
inline constexpr MMRESULT WAVERR_BADFORMAT = 32;
inline constexpr MMRESULT WAVERR_STILLPLAYING = 33;
inline constexpr MMRESULT WAVERR_UNPREPARED = 34;

// Error texts fit a buffer of this many characters, terminator included.
inline constexpr std::uint32_t MAXERRORLENGTH = 256;

// Open: the default device, and the one way of being told about completions.
inline constexpr std::uint32_t WAVE_MAPPER = 0xFFFFFFFFu;
inline constexpr std::uint32_t CALLBACK_FUNCTION = 0x00030000u;

// Messages to the callback. WOM_OPEN and WOM_CLOSE arrive on the thread that opens or closes;
// WOM_DONE arrives on the layer's completion thread, with the returned header as param1.
inline constexpr std::uint32_t WOM_OPEN = 0x3BB;
inline constexpr std::uint32_t WOM_CLOSE = 0x3BC;
inline constexpr std::uint32_t WOM_DONE = 0x3BD;

// Header flags.
inline constexpr std::uint32_t WHDR_DONE = 0x01;     // the device has played the buffer
inline constexpr std::uint32_t WHDR_PREPARED = 0x02; // the layer may queue it
inline constexpr std::uint32_t WHDR_INQUEUE = 0x10;  // queued, or played and not yet returned

inline constexpr std::uint16_t WAVE_FORMAT_PCM = 1;

// Units of a playback position.
inline constexpr std::uint32_t TIME_SAMPLES = 0x0002; // sample frames
inline constexpr std::uint32_t TIME_BYTES = 0x0004;

// A playback position in the unit that wType names. Like the system's, the counts are 32 bits
// wide and wrap around (after 27 hours of samples at 44100 Hz).
struct MMTIME {
    std::uint32_t wType = TIME_BYTES;
    union {
        std::uint32_t sample;
        std::uint32_t cb;
    } u{};
};

// The 16-byte PCM format record, without an extension-size field.
struct PCMWAVEFORMAT {
    std::uint16_t wFormatTag = WAVE_FORMAT_PCM;
    std::uint16_t nChannels = 0;
    std::uint32_t nSamplesPerSec = 0;
    std::uint32_t nAvgBytesPerSec = 0;
    std::uint16_t nBlockAlign = 0;
    std::uint16_t wBitsPerSample = 0;
};
static_assert(sizeof(PCMWAVEFORMAT) == 16);

// The PCM format of `channels` channels of `bitsPerSample`-bit samples at `samplesPerSec`, with
// the sizes that follow from them: a block is one sample of every channel.
constexpr PCMWAVEFORMAT pcmFormat(std::uint16_t channels, std::uint16_t bitsPerSample,
                                  std::uint32_t samplesPerSec) {
    PCMWAVEFORMAT format;
    format.nChannels = channels;
    format.nSamplesPerSec = samplesPerSec;
    format.nBlockAlign = static_cast<std::uint16_t>(channels * bitsPerSample / 8);
    format.nAvgBytesPerSec = samplesPerSec * format.nBlockAlign;
    format.wBitsPerSample = bitsPerSample;
    return format;
}

// One output buffer. The client owns it and sets lpData, dwBufferLength, dwUser, dwLoops and,
// before preparing, dwFlags; the layer keeps dwFlags' bits while it holds the buffer. dwUser
// and dwFlags are read and written on both threads, hence atomic. lpNext and reserved belong
// to the layer (its queue link and how far the device has taken the buffer).
struct WAVEHDR {
    std::uint8_t* lpData = nullptr;
    std::uint32_t dwBufferLength = 0;
    std::uint32_t dwBytesRecorded = 0;
    std::atomic<std::uint32_t> dwUser{0};
    std::atomic<std::uint32_t> dwFlags{0};
    std::uint32_t dwLoops = 0;
    WAVEHDR* lpNext = nullptr;
    std::uint32_t reserved = 0;
};

// An open device; what it points to is the backend's own.
struct WaveOutDevice;
using HWAVEOUT = WaveOutDevice*;

// The completion callback. For WOM_DONE, param1 is the address of the returned WAVEHDR.
using WaveOutProc = void (*)(HWAVEOUT device, std::uint32_t message, std::uintptr_t instance,
                             std::uintptr_t param1, std::uintptr_t param2);

// The narrow interface of a device layer. Every call returns MMSYSERR_NOERROR or the code of
// its failure and, when it fails, changes nothing. Headers are passed with sizeof(WAVEHDR).
//
// The order of completion that clients rely on:
// - a queued buffer counts as played when the device has taken its last byte; it is then
//   returned: INQUEUE cleared, DONE set, then one WOM_DONE call, on the layer's completion
//   thread, never inside the layer's or the sound library's locks, one buffer at a time, in
//   the order the buffers were queued;
// - a callback may call Write, Reset, UnprepareHeader and Close of its own device;
// - Reset returns at once; every buffer still queued (the one playing included) comes back
//   as played, in queue order, on the completion thread. The device stays open and running:
//   a buffer queued after Reset plays;
// - Close fails with WAVERR_STILLPLAYING while a buffer is queued or not yet returned. Once
//   Close has returned, no callback of that device runs or will run (a Close made from inside
//   a callback returns before that callback does);
// - a device that stops working while open (unplugged, its sound server gone, its file full) is
//   lost: every buffer still queued comes back as played, as after Reset, and from then on
//   Write fails with MMSYSERR_NODRIVER. Reset, UnprepareHeader and Close still work, and the
//   next Open looks for a working device afresh. A device that stops taking samples while
//   buffers are queued (its sound server gone without a word) is lost too, once it has taken
//   nothing for several buffers' playing time.
class WaveOut {
public:
    virtual ~WaveOut() = default;

    // Opens `deviceId` (WAVE_MAPPER: the default device) for `format`. A format outside what
    // the layer takes (8- or 16-bit PCM, mono or stereo, 8000 to 192000 Hz, consistent sizes)
    // gives WAVERR_BADFORMAT. Within that, a backend converts to what the card plays if it must
    // (SDL does, silently), so the card's own format never makes Open fail.
    virtual MMRESULT Open(HWAVEOUT* device, std::uint32_t deviceId, const PCMWAVEFORMAT& format,
                          WaveOutProc callback, std::uintptr_t instance, std::uint32_t flags) = 0;
    // Sets WHDR_PREPARED; preparing a prepared header succeeds.
    virtual MMRESULT PrepareHeader(HWAVEOUT device, WAVEHDR* header, std::uint32_t size) = 0;
    // Clears WHDR_PREPARED; WAVERR_STILLPLAYING while the header is queued. A header that was
    // never prepared succeeds without effect.
    virtual MMRESULT UnprepareHeader(HWAVEOUT device, WAVEHDR* header, std::uint32_t size) = 0;
    // Queues dwBufferLength bytes of lpData: clears WHDR_DONE, sets WHDR_INQUEUE. The header
    // must be prepared (WAVERR_UNPREPARED) and not queued already (WAVERR_STILLPLAYING).
    virtual MMRESULT Write(HWAVEOUT device, WAVEHDR* header, std::uint32_t size) = 0;
    virtual MMRESULT Reset(HWAVEOUT device) = 0;
    virtual MMRESULT Close(HWAVEOUT device) = 0;
    // How far the device has played since Open: the samples (TIME_SAMPLES) or bytes (TIME_BYTES,
    // also given for any other unit asked for, with wType saying so) it has taken from buffers.
    // A layer that cannot tell gives MMSYSERR_NOTSUPPORTED.
    virtual MMRESULT GetPosition(HWAVEOUT /*device*/, MMTIME* /*time*/, std::uint32_t /*size*/) {
        return MMSYSERR_NOTSUPPORTED;
    }
    // A sentence for `result`, cut to `size` characters with its terminator. Texts of failed
    // opens name their cause. Unknown codes give MMSYSERR_BADERRNUM and a text saying so.
    virtual MMRESULT GetErrorText(MMRESULT result, char* text, std::uint32_t size) = 0;
};

} // namespace kvadron::audio
