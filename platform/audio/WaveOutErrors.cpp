#include "platform/audio/WaveOutErrors.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace kvadron::audio {
namespace {

// A sentence is composed here first, so that an added cause can be shortened to keep the
// closing bracket and period inside the MAXERRORLENGTH limit.
using Sentence = std::array<char, MAXERRORLENGTH>;

const char* sentenceFor(MMRESULT result) {
    switch (result) {
    case MMSYSERR_NOERROR:
        return "The operation completed successfully.";
    case MMSYSERR_ERROR:
        return "The sound device reported an unspecified error.";
    case MMSYSERR_BADDEVICEID:
        return "The device identifier is out of range: only the default sound device exists.";
    case MMSYSERR_NOTENABLED:
        return "The sound driver could not be enabled.";
    case MMSYSERR_ALLOCATED:
        return "The specified device is already in use.";
    case MMSYSERR_INVALHANDLE:
        return "The device handle is invalid: the device is not open.";
    case MMSYSERR_NODRIVER:
        return "There is no sound device: no audio driver could be started.";
    case MMSYSERR_NOMEM:
        return "There is not enough memory for the sound device.";
    case MMSYSERR_NOTSUPPORTED:
        return "The sound device does not support this function.";
    case MMSYSERR_BADERRNUM:
        return "The error number is not a wave-out error code.";
    case MMSYSERR_INVALFLAG:
        return "An invalid flag was passed: only function callbacks are supported.";
    case MMSYSERR_INVALPARAM:
        return "An invalid parameter was passed to a sound device function.";
    case WAVERR_BADFORMAT:
        return "The sound device cannot play this format: it takes 8- or 16-bit PCM, mono or "
               "stereo, at 8000 to 192000 samples per second.";
    case WAVERR_STILLPLAYING:
        return "Buffers are still queued on the sound device.";
    case WAVERR_UNPREPARED:
        return "The buffer has not been prepared.";
    default:
        return nullptr;
    }
}

// Appends `piece` at `used`, as much of it as fits before `limit` without splitting a UTF-8
// character (a cause may come from the sound library in any language).
std::size_t append(Sentence& out, std::size_t used, std::size_t limit, std::string_view piece) {
    std::size_t count = std::min(piece.size(), limit > used ? limit - used : 0);
    if (count < piece.size()) {
        while (count > 0 && (static_cast<unsigned char>(piece[count]) & 0xC0u) == 0x80u) {
            --count;
        }
    }
    std::memcpy(out.data() + used, piece.data(), count);
    return used + count;
}

// The library's text without the trailing period or line break it may have.
std::string_view trimmedCause(std::string_view cause) {
    while (!cause.empty() && (cause.back() == '.' || cause.back() == '\n' || cause.back() == '\r' ||
                              cause.back() == ' ')) {
        cause.remove_suffix(1);
    }
    return cause;
}

std::size_t compose(MMRESULT result, std::string_view cause, Sentence& out) {
    const std::size_t limit = out.size() - 1;
    const char* known = sentenceFor(result);
    if (known == nullptr) {
        std::array<char, 16> number{};
        const auto written = std::to_chars(number.data(), number.data() + number.size(), result);
        std::size_t used = append(out, 0, limit, "Error ");
        used = append(out, used, limit, std::string_view(number.data(), written.ptr));
        return append(out, used, limit, " is not a wave-out error code.");
    }
    std::string_view sentence(known);
    cause = trimmedCause(cause);
    if (cause.empty()) {
        return append(out, 0, limit, sentence);
    }
    // "<sentence without its period> (<cause>)."
    sentence.remove_suffix(1);
    constexpr std::string_view close = ").";
    std::size_t used = append(out, 0, limit, sentence);
    used = append(out, used, limit, " (");
    used = append(out, used, limit - close.size(), cause);
    return append(out, used, limit, close);
}

} // namespace

MMRESULT WaveOutErrorText(MMRESULT result, std::string_view cause, char* text, std::uint32_t size) {
    Sentence sentence{};
    const std::size_t length = compose(result, cause, sentence);
    if (text != nullptr && size > 0) {
        std::size_t count = std::min<std::size_t>(length, size - 1);
        while (count > 0 && count < length &&
               (static_cast<unsigned char>(sentence[count]) & 0xC0u) == 0x80u) {
            --count;
        }
        std::memcpy(text, sentence.data(), count);
        text[count] = '\0';
    }
    return sentenceFor(result) != nullptr ? MMSYSERR_NOERROR : MMSYSERR_BADERRNUM;
}

} // namespace kvadron::audio
