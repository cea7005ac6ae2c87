#include "player/library/OpenSong.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "formats/LhaHeader.h"
#include "formats/YmSongFormat.h"
#include "player/CYmDecruncher.h"
#include "player/UnpackRefusal.h"
#include "player/library/SongHandle.h"

namespace kvadron::library {

namespace {

using Refusal = CYmDecruncher::Refusal;

// In the order of refusalText's reasons: no archive at all, another method, a damaged member.
int statusOfRefusal(Refusal refusal, std::span<const std::uint8_t> bytes) {
    const std::string_view method = methodIdOf(bytes);
    if (method.empty()) {
        return KVYM_ERROR_NOT_A_SONG;
    }
    if (method != Lh5Method) {
        return KVYM_ERROR_UNSUPPORTED;
    }
    switch (refusal) {
    case Refusal::BadHeader:
    case Refusal::TooLarge:
    case Refusal::Truncated:
    case Refusal::ShortData:
    case Refusal::CorruptData:
    case Refusal::CrcMismatch:
    case Refusal::OtherMethod:
        return KVYM_ERROR_DAMAGED_ARCHIVE;
    case Refusal::Missing:
        return KVYM_ERROR_FILE;
    case Refusal::None:
        break;
    }
    return KVYM_ERROR_INTERNAL;
}

constexpr std::string_view NotParsed =
    "its sizes, texts or frame count run past the end of its data, or it has no frames";

} // namespace

int checkOptions(const kvym_options* options, kvym_options& checked) {
    kvym_options_init(&checked);
    if (options == nullptr) {
        return KVYM_OK;
    }
    const bool inRange =
        options->sample_rate >= KVYM_MIN_SAMPLE_RATE &&
        options->sample_rate <= KVYM_MAX_SAMPLE_RATE &&
        (options->channels == 1 || options->channels == 2) &&
        (options->format == KVYM_SAMPLE_S16 || options->format == KVYM_SAMPLE_F32 ||
         options->format == KVYM_SAMPLE_U8) &&
        options->loop <= 1 && options->oversampling <= 1;
    if (!inRange) {
        return KVYM_ERROR_BAD_OPTION;
    }
    checked = *options;
    return KVYM_OK;
}

void tellOpenError(kvym_open_error* error, int status, std::string_view text) {
    if (error == nullptr) {
        return;
    }
    error->status = status;
    const std::size_t length = std::min(text.size(), sizeof error->text - 1);
    std::memcpy(error->text, text.data(), length);
    error->text[length] = '\0';
}

int openSong(std::span<const std::uint8_t> bytes, const kvym_options& options,
             std::unique_ptr<kvym_song>& song, kvym_open_error* error) {
    auto opened = std::make_unique<kvym_song>(options);
    CYmEngine& engine = opened->Playback.engine();
    const bool packed = songKindOf(bytes) == YmSongKind::Unrecognised;
    bool parsed = false;
    if (packed) {
        if (!engine.Decruncher->Unpack(bytes)) {
            const int status = statusOfRefusal(engine.Decruncher->refusal(), bytes);
            tellOpenError(error, status, refusalText(*engine.Decruncher, bytes));
            return status;
        }
        parsed = engine.ParseSong();
    } else if (bytes.size() > MaxUnpackedBytes) {
        // As large as no archive may unpack to: no song the player takes from one is.
        tellOpenError(error, KVYM_ERROR_DAMAGED_SONG, overCapText());
        return KVYM_ERROR_DAMAGED_SONG;
    } else {
        parsed = engine.parseSongImage(
            opened->Playback.keepImage(std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
    }
    if (!parsed) {
        tellOpenError(error, KVYM_ERROR_DAMAGED_SONG, NotParsed);
        return KVYM_ERROR_DAMAGED_SONG;
    }
    if (engine.FillBuffer == nullptr) {
        tellOpenError(error, KVYM_ERROR_NOT_A_SONG,
                      "the archive holds no " + knownSongMagics() + " song");
        return KVYM_ERROR_NOT_A_SONG;
    }
    engine.SongLoaded = 1;
    opened->Playback.describe(packed);
    song = std::move(opened);
    return KVYM_OK;
}

} // namespace kvadron::library
