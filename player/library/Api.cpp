// The C interface: argument checks, and no exception across it. Each entry point runs its
// work under `guarded`, which turns any exception into a status code.
#include <kvadron/ym.h>

#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "formats/LhaHeader.h"
#include "player/ArchiveSource.h"
#include "player/library/OpenSong.h"
#include "player/library/SongHandle.h"

namespace {

using kvadron::library::checkOptions;
using kvadron::library::openSong;
using kvadron::library::tellOpenError;

template <typename Work> auto guarded(Work&& work) noexcept -> decltype(work()) {
    try {
        return work();
    } catch (const std::bad_alloc&) {
        return KVYM_ERROR_NO_MEMORY;
    } catch (...) {
        return KVYM_ERROR_INTERNAL;
    }
}

// `ms` or song frames as output frames at `rate`, rounded down; false when that overflows.
bool framesAt(std::int64_t count, std::int64_t unitsPerSecond, std::uint32_t rate,
              std::int64_t& frames) {
    if (count < 0 || count > std::numeric_limits<std::int64_t>::max() / rate) {
        return false;
    }
    frames = count * rate / unitsPerSecond;
    return true;
}

int seekCounted(kvym_song* song, std::int64_t count, std::int64_t unitsPerSecond) {
    if (song == nullptr) {
        return KVYM_ERROR_NULL_ARGUMENT;
    }
    std::int64_t frames = 0;
    if (!framesAt(count, unitsPerSecond, song->Playback.engine().SampleRate, frames)) {
        return KVYM_ERROR_BAD_ARGUMENT;
    }
    return guarded([&] {
        song->Playback.seek(frames);
        return KVYM_OK;
    });
}

constexpr std::int64_t MillisecondsPerSecond = 1000;

// What both opens check first: the handle's place (cleared, so that a failed open leaves
// NULL there), the song's bytes or name, and the options.
int checkOpenArguments(bool haveSource, const kvym_options* options, kvym_song** song,
                       kvym_options& checked, kvym_open_error* error) {
    if (song != nullptr) {
        *song = nullptr;
    }
    int status = song == nullptr || !haveSource ? KVYM_ERROR_NULL_ARGUMENT : KVYM_OK;
    if (status == KVYM_OK) {
        status = checkOptions(options, checked);
    }
    if (status != KVYM_OK) {
        tellOpenError(error, status, kvym_error_text(status));
    }
    return status;
}

} // namespace

extern "C" {

int kvym_options_init(kvym_options* options) {
    if (options == nullptr) {
        return KVYM_ERROR_NULL_ARGUMENT;
    }
    *options = kvym_options{};
    options->sample_rate = KVYM_DEFAULT_SAMPLE_RATE;
    options->channels = 2;
    options->format = KVYM_SAMPLE_S16;
    options->loop = 0;
    options->oversampling = 1;
    return KVYM_OK;
}

int kvym_open_memory(const void* data, size_t size, const kvym_options* options, kvym_song** song,
                     kvym_open_error* error) {
    kvym_options checked;
    if (const int status =
            checkOpenArguments(data != nullptr || size == 0, options, song, checked, error);
        status != KVYM_OK) {
        return status;
    }
    const int status = guarded([&] {
        std::unique_ptr<kvym_song> opened;
        const int result =
            openSong({static_cast<const std::uint8_t*>(data), size}, checked, opened, error);
        *song = opened.release();
        return result;
    });
    if (status == KVYM_ERROR_NO_MEMORY || status == KVYM_ERROR_INTERNAL) {
        tellOpenError(error, status, kvym_error_text(status));
    }
    return status;
}

int kvym_open_file(const char* path, const kvym_options* options, kvym_song** song,
                   kvym_open_error* error) {
    kvym_options checked;
    if (const int status = checkOpenArguments(path != nullptr, options, song, checked, error);
        status != KVYM_OK) {
        return status;
    }
    std::vector<std::uint8_t> bytes;
    const int status = guarded([&] {
        // A regular file only, opened without waiting on a FIFO or a device; one past the
        // largest member is refused as too big.
        if (const std::string failure =
                kvadron::readRegularFile(path, kvadron::MaxMemberBytes, bytes);
            !failure.empty()) {
            tellOpenError(error, KVYM_ERROR_FILE, failure);
            return KVYM_ERROR_FILE;
        }
        return KVYM_OK;
    });
    if (status != KVYM_OK) {
        if (status != KVYM_ERROR_FILE) {
            tellOpenError(error, status, kvym_error_text(status));
        }
        return status;
    }
    return kvym_open_memory(bytes.data(), bytes.size(), &checked, song, error);
}

void kvym_close(kvym_song* song) {
    std::unique_ptr<kvym_song> closing(song);
}

int64_t kvym_render(kvym_song* song, void* buffer, int64_t frames) {
    if (song == nullptr || (buffer == nullptr && frames != 0)) {
        return KVYM_ERROR_NULL_ARGUMENT;
    }
    if (frames < 0) {
        return KVYM_ERROR_BAD_ARGUMENT;
    }
    return guarded([&]() -> std::int64_t { return song->Playback.render(buffer, frames); });
}

int kvym_seek(kvym_song* song, int64_t position) {
    if (song == nullptr) {
        return KVYM_ERROR_NULL_ARGUMENT;
    }
    if (position < 0) {
        return KVYM_ERROR_BAD_ARGUMENT;
    }
    return guarded([&] {
        song->Playback.seek(position);
        return KVYM_OK;
    });
}

int kvym_seek_frame(kvym_song* song, int64_t frame) {
    return seekCounted(song, frame, kvadron::SongFrameRate);
}

int kvym_seek_ms(kvym_song* song, int64_t ms) {
    return seekCounted(song, ms, MillisecondsPerSecond);
}

int64_t kvym_tell(const kvym_song* song) {
    if (song == nullptr) {
        return KVYM_ERROR_NULL_ARGUMENT;
    }
    return song->Playback.position();
}

int kvym_get_info(const kvym_song* song, kvym_info* info) {
    if (song == nullptr || info == nullptr) {
        return KVYM_ERROR_NULL_ARGUMENT;
    }
    *info = song->Playback.info();
    return KVYM_OK;
}

} // extern "C"
