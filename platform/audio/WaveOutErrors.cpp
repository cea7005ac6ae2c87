/*
 * Turns a result code, and optionally the sound library's own reason, into one sentence in English
 * or Russian. waveOutErrorText has compose build the sentence in a local buffer, then copies as
 * much of it as the caller's buffer holds; compose looks the code up in a constant table and joins
 * the pieces with append. Lengths are counted in bytes throughout, so both places that may cut a
 * text step back to the start of a UTF-8 character. Nothing is kept between calls.
 */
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

// Each text must end in a one-byte period: compose takes off exactly one byte before it adds a
// cause, and without the period it would take a letter, or half of a Cyrillic one.
struct Sentences {
    MMRESULT Code;
    const char* English;
    const char* Russian;
};

// Russian ones are short: each Cyrillic letter takes two bytes of the MAXERRORLENGTH buffer, and
// the sound library's reason still has to fit after the sentence.
constexpr std::array<Sentences, 15> Known{{
    {MMSYSERR_NOERROR, "The operation completed successfully.", "Операция выполнена успешно."},
    {MMSYSERR_ERROR, "The sound device reported an unspecified error.",
     "Звуковое устройство сообщило о неизвестной ошибке."},
    {MMSYSERR_BADDEVICEID,
     "The device identifier is out of range: only the default sound device exists.",
     "Неверный номер устройства: есть только звуковое устройство по умолчанию."},
    {MMSYSERR_NOTENABLED, "The sound driver could not be enabled.",
     "Не удалось включить звуковой драйвер."},
    {MMSYSERR_ALLOCATED, "The specified device is already in use.",
     "Звуковое устройство уже занято."},
    {MMSYSERR_INVALHANDLE, "The device handle is invalid: the device is not open.",
     "Неверный описатель: звуковое устройство не открыто."},
    {MMSYSERR_NODRIVER, "There is no sound device: no audio driver could be started.",
     "Нет звукового устройства: не запустился ни один звуковой драйвер."},
    {MMSYSERR_NOMEM, "There is not enough memory for the sound device.",
     "Не хватает памяти для звукового устройства."},
    {MMSYSERR_NOTSUPPORTED, "The sound device does not support this function.",
     "Звуковое устройство не поддерживает эту функцию."},
    {MMSYSERR_BADERRNUM, "The error number is not a wave-out error code.",
     "Номер ошибки не является кодом ошибки вывода звука."},
    {MMSYSERR_INVALFLAG, "An invalid flag was passed: only function callbacks are supported.",
     "Неверный флаг: поддерживается только функция обратного вызова."},
    {MMSYSERR_INVALPARAM, "An invalid parameter was passed to a sound device function.",
     "Функции звукового устройства передан неверный параметр."},
    {WAVERR_BADFORMAT,
     "The sound device cannot play this format: it takes 8- or 16-bit PCM, mono or stereo, at "
     "8000 to 192000 samples per second.",
     "Формат не поддерживается: нужен PCM 8 или 16 бит, 1 или 2 канала, 8000–192000 Гц."},
    {WAVERR_STILLPLAYING, "Buffers are still queued on the sound device.",
     "Буферы ещё стоят в очереди звукового устройства."},
    {WAVERR_UNPREPARED, "The buffer has not been prepared.", "Буфер не подготовлен."},
}};

// Searches by code because the codes have a gap (11 is followed by 32) and cannot serve as an
// index. Null means an unknown code, which compose and waveOutErrorText both test for.
const char* sentenceFor(MMRESULT result, TextLanguage language) {
    for (const Sentences& known : Known) {
        if (known.Code == result) {
            return language == TextLanguage::Russian ? known.Russian : known.English;
        }
    }
    return nullptr;
}

// Appends `piece` at `used`, as much of it as fits before `limit` without splitting a UTF-8
// character (a cause may come from the sound library in any language).
std::size_t append(Sentence& out, std::size_t used, std::size_t limit, std::string_view piece) {
    // The comparison keeps the unsigned subtraction from wrapping to a huge count when `used` is
    // already past `limit`.
    std::size_t count = std::min(piece.size(), limit > used ? limit - used : 0);
    // Only a shortened piece is checked, since piece[count] would lie past the end of a whole one.
    // With room for 3 bytes of "Ош" (D0 9E D1 88), piece[3] is the continuation byte 88, so count
    // drops to 2, where the next letter begins.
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

// Returns the length in bytes and writes no terminator. The limit of 255 leaves the last byte of
// the buffer unused. For an unknown code the cause is dropped and the number itself is shown.
std::size_t compose(MMRESULT result, std::string_view cause, TextLanguage language, Sentence& out) {
    const std::size_t limit = out.size() - 1;
    const char* known = sentenceFor(result, language);
    if (known == nullptr) {
        const bool russian = language == TextLanguage::Russian;
        // The largest 32-bit code has ten digits, so the conversion cannot run out of room and its
        // error code needs no test.
        std::array<char, 16> number{};
        const auto written = std::to_chars(number.data(), number.data() + number.size(), result);
        std::size_t used = append(out, 0, limit, russian ? "Ошибка " : "Error ");
        used = append(out, used, limit, std::string_view(number.data(), written.ptr));
        return append(out, used, limit,
                      russian ? " не является кодом ошибки вывода звука."
                              : " is not a wave-out error code.");
    }
    std::string_view sentence(known);
    // Trimmed before the test for emptiness, so a cause made only of periods, spaces or line
    // breaks adds no empty brackets.
    cause = trimmedCause(cause);
    if (cause.empty()) {
        return append(out, 0, limit, sentence);
    }
    // "<sentence without its period> (<cause>)."
    sentence.remove_suffix(1);
    constexpr std::string_view close = ").";
    std::size_t used = append(out, 0, limit, sentence);
    used = append(out, used, limit, " (");
    // The cause stops at 255 - 2 = 253, which keeps two bytes for the closing bracket and period
    // however long it is.
    used = append(out, used, limit - close.size(), cause);
    return append(out, used, limit, close);
}

} // namespace

// The result depends on the code alone: a null `text`, a zero `size` or a shortened sentence does
// not turn a known code into a failure.
MMRESULT waveOutErrorText(MMRESULT result, std::string_view cause, char* text, std::uint32_t size,
                          TextLanguage language) {
    Sentence sentence{};
    const std::size_t length = compose(result, cause, language, sentence);
    if (text != nullptr && size > 0) {
        // One byte of `size` goes to the terminator, so a size of 10 leaves 9 bytes of text. If
        // not even the first character fits, count falls to 0 and the caller gets an empty string.
        std::size_t count = std::min<std::size_t>(length, size - 1);
        while (count > 0 && count < length &&
               (static_cast<unsigned char>(sentence[count]) & 0xC0u) == 0x80u) {
            --count;
        }
        std::memcpy(text, sentence.data(), count);
        text[count] = '\0';
    }
    return sentenceFor(result, language) != nullptr ? MMSYSERR_NOERROR : MMSYSERR_BADERRNUM;
}

} // namespace kvadron::audio
