// What the library's tests share: the songs they play, and the engine's own stream to hold the
// library's output against.
#pragma once

#include <kvadron/ym.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kvadron::librarytest {

// The game's tunes as the build makes them: a "YM6!" song with drums that loops past its
// intro, and a "YM5!" sting with a quiet loop.
std::string gameTune();
std::string gameOverTune();

// A handle that closes itself.
struct SongCloser {
    void operator()(kvym_song* song) const { kvym_close(song); }
};
using SongPtr = std::unique_ptr<kvym_song, SongCloser>;

kvym_options optionsFor(std::uint32_t rate, std::uint32_t channels, std::uint32_t format,
                        bool loop);

// Opens the file; fails the test (and returns null) if that fails.
SongPtr openFile(const std::string& path, const kvym_options& options);

// `frames` output frames (fewer at the end of the song) as the engine itself makes them
// through its fill routine, in the options' format (float as the 16-bit values / 32768), as
// raw bytes.
std::vector<std::uint8_t> engineStream(const std::string& path, const kvym_options& options,
                                       std::int64_t frames);

// Up to `frames` output frames from the handle (opened with `options`), asked for in chunks of
// `chunk` frames, as raw bytes; stops at the first short render.
std::vector<std::uint8_t> libraryStream(kvym_song* song, const kvym_options& options,
                                        std::int64_t frames, std::int64_t chunk);

// Bytes of one output frame in the options' format.
std::size_t frameBytes(const kvym_options& options);

} // namespace kvadron::librarytest
