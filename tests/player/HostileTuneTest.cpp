// Tunes that are no tune: a FIFO with no writer, a folder, a device that never ends, a packed
// size of 2 GB, a file cut short, a size over the cap. The engine's LoadSong and the library's
// kvym_open_file refuse each at once, as they refuse any tune they cannot read: neither waits
// on the file nor reads what is not there.
#include <gtest/gtest.h>

#include <kvadron/ym.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "formats/LhaHeader.h"
#include "platform/text/FileErrors.h"
#include "player/CYmEngine.h"
#include "tests/support/SongImages.h"
#include "tests/support/TempFolder.h"
#include "tools/lhapack/LhaPack.h"

namespace kvadron {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes packedTune() {
    songtest::EffectSong song;
    song.Frames.assign(200, songtest::levelFrame(0, 12));
    return lhapack::packLh5Archive(songtest::effectImage(song), "tune.ym");
}

Bytes withLe32(Bytes bytes, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    return bytes;
}

struct HostileTune {
    const char* Name;
    // Makes the tune in the folder and returns its path.
    std::function<std::string(const testing::TempFolder&)> Make;
    // Refused as a file that cannot be read (an input/output error, KVYM_ERROR_FILE) rather
    // than as a damaged archive.
    bool Unreadable;
    const char* Says; // a part of the library's open error
};

const HostileTune Tunes[] = {
    {"fifo_with_no_writer",
     [](const testing::TempFolder& dir) {
         const std::string path = dir / "korobka.ym";
         EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
         return path;
     },
     true, "not a regular file"},
    {"folder",
     [](const testing::TempFolder& dir) {
         std::filesystem::create_directory(dir / "korobka.ym");
         return (dir / "korobka.ym").string();
     },
     true, "Is a directory"},
    {"dev_zero", [](const testing::TempFolder&) { return std::string("/dev/zero"); }, true,
     "not a regular file"},
    {"packed_size_of_2_gb",
     [](const testing::TempFolder& dir) {
         return dir.write("korobka.ym", withLe32(packedTune(), PackedSizeAt, 0x7FFFFFF0u)).string();
     },
     false, "truncated archive"},
    {"cut_in_half",
     [](const testing::TempFolder& dir) {
         Bytes cut = packedTune();
         cut.resize(cut.size() / 2);
         return dir.write("korobka.ym", cut).string();
     },
     false, "truncated archive"},
    {"unpacked_size_over_the_cap",
     [](const testing::TempFolder& dir) {
         return dir.write("korobka.ym", withLe32(packedTune(), OriginalSizeAt, 0x7FFFFFF0u))
             .string();
     },
     false, "larger than 256 MiB unpacked"},
};

class HostileTunes : public ::testing::TestWithParam<HostileTune> {
protected:
    testing::TempFolder Dir;
};

TEST_P(HostileTunes, LoadSongRefusesAtOnce) {
    const std::string path = GetParam().Make(Dir);
    CYmEngine engine;
    if (GetParam().Unreadable) {
        EXPECT_THROW(engine.LoadSong(path), InOutError);
    } else {
        EXPECT_FALSE(engine.LoadSong(path));
    }
    EXPECT_EQ(engine.SongLoaded, 0);
    EXPECT_EQ(engine.FillBuffer, nullptr);
}

TEST_P(HostileTunes, TheLibraryRefusesAtOnce) {
    const std::string path = GetParam().Make(Dir);
    kvym_song* song = nullptr;
    kvym_open_error error{};
    const int status = kvym_open_file(path.c_str(), nullptr, &song, &error);
    EXPECT_EQ(status, GetParam().Unreadable ? KVYM_ERROR_FILE : KVYM_ERROR_DAMAGED_ARCHIVE)
        << error.text;
    EXPECT_NE(std::string(error.text).find(GetParam().Says), std::string::npos) << error.text;
    EXPECT_EQ(song, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Tunes, HostileTunes, ::testing::ValuesIn(Tunes),
                         [](const auto& param) { return std::string(param.param.Name); });

} // namespace
} // namespace kvadron
