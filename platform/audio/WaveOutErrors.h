// The sentences that every wave-out backend gives for its result codes.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/audio/WaveOut.h"

namespace kvadron::audio {

// The language of the sentences: a device speaks the language of the program that opened it,
// as a system's error texts speak the language of its desktop.
enum class TextLanguage : std::uint8_t { English, Russian };

// What a sound library (or the system) failed to say, kept for the error text of a failed Open.
using FailureCause = std::array<char, MAXERRORLENGTH>;

// Writes the sentence for `result` into `text` (at most `size` characters with the
// terminator; nothing when size is 0). A non-empty `cause` (what the sound library said) is
// added to the sentence. Returns MMSYSERR_NOERROR, or MMSYSERR_BADERRNUM with a sentence
// saying so when the code is not one of the layer's.
MMRESULT waveOutErrorText(MMRESULT result, std::string_view cause, char* text, std::uint32_t size,
                          TextLanguage language = TextLanguage::English);

} // namespace kvadron::audio
