// The songs the GStreamer tests play: a short song of each kind, unpacked, and a table of files
// that are damaged or no songs at all.
#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace kvadron::gsttest {

struct NamedFile {
    std::string Name; // a file name, also the case's name in a table
    std::vector<std::uint8_t> Bytes;
    // What the library says of the bytes when it refuses them; empty for a file that never
    // reaches it (GStreamer refuses an empty stream itself).
    std::string Refusal = {};
};

// A case's name in gtest's messages, not its bytes.
inline void PrintTo(const NamedFile& file, std::ostream* out) {
    *out << file.Name;
}

// "YM2!", "YM3!", "YM3b", "YM5!" and "YM6!", two seconds each, with a tone whose pitch and
// level change every frame; the "YM3b", "YM5!" and "YM6!" ones loop from frame 40, and the last
// two have texts.
std::vector<NamedFile> songsOfEveryKind();

// An -lh5- archive of a text file: an archive like a packed song, but no song.
std::vector<std::uint8_t> textArchive();

// Files that do not open as songs, each for its own reason: the library's refusals (a cut
// archive, another method, an archive of text, a song cut short, a magic alone, noise) and a
// file with nothing in it.
std::vector<NamedFile> damagedFiles();

// The game tunes as the build made them.
std::filesystem::path gameTune();
std::filesystem::path gameOverTune();

} // namespace kvadron::gsttest
