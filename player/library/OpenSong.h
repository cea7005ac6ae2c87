// Opening a song for the C interface: the checks of the options, the song's bytes into a
// handle's engine, and what to tell the caller when that fails.
#pragma once

#include <kvadron/ym.h>

#include <cstdint>
#include <memory>
#include <span>

namespace kvadron::library {

// A NULL `options` gives the defaults; KVYM_OK when every option is in range.
int checkOptions(const kvym_options* options, kvym_options& checked);

// Sets the open error's code and text (cut to fit); `error` may be NULL.
void tellOpenError(kvym_open_error* error, int status, std::string_view text);

// Opens `bytes` (an -lh5- archive or an unpacked song) with checked options. On failure
// returns the code and fills `error`; `song` is set only on success.
int openSong(std::span<const std::uint8_t> bytes, const kvym_options& options,
             std::unique_ptr<kvym_song>& song, kvym_open_error* error);

} // namespace kvadron::library
