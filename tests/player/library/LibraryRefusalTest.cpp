// Bad input never crashes the library: each gives its code, and a failed open says what was
// wrong with the data.
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "formats/LhaHeader.h"
#include "tests/player/library/LibraryTestSupport.h"
#include "tests/support/FileBytes.h"
#include "tests/support/SongImages.h"
#include "tools/lhapack/LhaPack.h"

namespace kvadron::librarytest {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes tuneBytes() {
    const std::string bytes = testing::readBytes(gameTune());
    return Bytes(bytes.begin(), bytes.end());
}

Bytes oneFrameSong() {
    songtest::EffectSong song;
    song.Frames.resize(1);
    return songtest::effectImage(song);
}

Bytes withMethod(Bytes archive, const char* method) {
    std::memcpy(archive.data() + 2, method, 5);
    return archive;
}

Bytes cutTo(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

Bytes flipped(Bytes bytes, std::size_t at) {
    bytes[at] ^= 0x5A;
    return bytes;
}

Bytes text(const char* words) {
    return Bytes(words, words + std::strlen(words));
}

struct BadData {
    const char* Name;
    std::function<Bytes()> Data;
    int Status;
    const char* Says; // a part of the open error's text
};

const BadData BadSongs[] = {
    {"empty", [] { return Bytes{}; }, KVYM_ERROR_NOT_A_SONG, "empty"},
    {"prose", [] { return text("Once upon a time there was a tune."); }, KVYM_ERROR_NOT_A_SONG,
     "neither"},
    {"lh6_archive", [] { return withMethod(tuneBytes(), "-lh6-"); }, KVYM_ERROR_UNSUPPORTED,
     "packed with -lh6-"},
    {"cut_in_header", [] { return cutTo(tuneBytes(), 12); }, KVYM_ERROR_DAMAGED_ARCHIVE,
     "truncated archive"},
    {"cut_in_data", [] { return cutTo(tuneBytes(), 600); }, KVYM_ERROR_DAMAGED_ARCHIVE,
     "truncated archive"},
    {"damaged_data", [] { return flipped(tuneBytes(), 400); }, KVYM_ERROR_DAMAGED_ARCHIVE,
     "damaged packed data"},
    {"archived_prose",
     [] { return lhapack::packLh5Archive(text("just some words, no song"), "notes.txt"); },
     KVYM_ERROR_NOT_A_SONG, "holds no YM2!"},
    {"song_without_frames", [] { return text("YM3!"); }, KVYM_ERROR_DAMAGED_SONG, "no frames"},
    {"ym6_cut_in_header", [] { return cutTo(oneFrameSong(), 20); }, KVYM_ERROR_DAMAGED_SONG,
     "run past the end"},
};

class LibraryRefusals : public ::testing::TestWithParam<BadData> {};

TEST_P(LibraryRefusals, AnOpenSaysWhatIsWrong) {
    const Bytes data = GetParam().Data();
    kvym_song* song = reinterpret_cast<kvym_song*>(&song); // not NULL: the open must clear it
    kvym_open_error error{};
    const int status = kvym_open_memory(data.data(), data.size(), nullptr, &song, &error);
    EXPECT_EQ(status, GetParam().Status) << error.text;
    EXPECT_EQ(error.status, status);
    EXPECT_EQ(song, nullptr);
    EXPECT_NE(std::string(error.text).find(GetParam().Says), std::string::npos) << error.text;
    EXPECT_STRNE(kvym_error_text(status), "unknown error");
}

INSTANTIATE_TEST_SUITE_P(Library, LibraryRefusals, ::testing::ValuesIn(BadSongs),
                         [](const auto& param) { return std::string(param.param.Name); });

struct BadOption {
    const char* Name;
    std::function<void(kvym_options&)> Change;
};

const BadOption BadOptions[] = {
    {"rate_too_low", [](kvym_options& o) { o.sample_rate = KVYM_MIN_SAMPLE_RATE - 1; }},
    {"rate_too_high", [](kvym_options& o) { o.sample_rate = KVYM_MAX_SAMPLE_RATE + 1; }},
    {"no_channels", [](kvym_options& o) { o.channels = 0; }},
    {"three_channels", [](kvym_options& o) { o.channels = 3; }},
    {"unknown_format", [](kvym_options& o) { o.format = 3; }},
    {"loop_not_a_flag", [](kvym_options& o) { o.loop = 2; }},
    {"oversampling_not_a_flag", [](kvym_options& o) { o.oversampling = 7; }},
};

class LibraryBadOptions : public ::testing::TestWithParam<BadOption> {};

TEST_P(LibraryBadOptions, RefuseToOpen) {
    const Bytes data = tuneBytes();
    kvym_options options;
    kvym_options_init(&options);
    GetParam().Change(options);
    kvym_song* song = nullptr;
    kvym_open_error error{};
    EXPECT_EQ(kvym_open_memory(data.data(), data.size(), &options, &song, &error),
              KVYM_ERROR_BAD_OPTION);
    EXPECT_EQ(song, nullptr);
    EXPECT_STREQ(error.text, "an option is out of range");
}

INSTANTIATE_TEST_SUITE_P(Library, LibraryBadOptions, ::testing::ValuesIn(BadOptions),
                         [](const auto& param) { return std::string(param.param.Name); });

// NULLs and numbers out of range are codes on every call, never a crash.
TEST(LibraryArguments, NullsAndRangesAreCodes) {
    const Bytes data = tuneBytes();
    kvym_song* none = nullptr;
    EXPECT_EQ(kvym_options_init(nullptr), KVYM_ERROR_NULL_ARGUMENT);
    EXPECT_EQ(kvym_open_memory(data.data(), data.size(), nullptr, nullptr, nullptr),
              KVYM_ERROR_NULL_ARGUMENT);
    EXPECT_EQ(kvym_open_memory(nullptr, 10, nullptr, &none, nullptr), KVYM_ERROR_NULL_ARGUMENT);
    EXPECT_EQ(kvym_open_file(nullptr, nullptr, &none, nullptr), KVYM_ERROR_NULL_ARGUMENT);
    EXPECT_EQ(kvym_render(nullptr, nullptr, 0), KVYM_ERROR_NULL_ARGUMENT);
    EXPECT_EQ(kvym_seek(nullptr, 0), KVYM_ERROR_NULL_ARGUMENT);
    EXPECT_EQ(kvym_seek_frame(nullptr, 0), KVYM_ERROR_NULL_ARGUMENT);
    EXPECT_EQ(kvym_seek_ms(nullptr, 0), KVYM_ERROR_NULL_ARGUMENT);
    EXPECT_EQ(kvym_tell(nullptr), KVYM_ERROR_NULL_ARGUMENT);
    EXPECT_EQ(kvym_get_info(nullptr, nullptr), KVYM_ERROR_NULL_ARGUMENT);
    kvym_close(nullptr);

    const SongPtr song = openFile(gameTune(), optionsFor(44100, 2, KVYM_SAMPLE_S16, false));
    ASSERT_TRUE(song);
    EXPECT_EQ(kvym_get_info(song.get(), nullptr), KVYM_ERROR_NULL_ARGUMENT);
    EXPECT_EQ(kvym_render(song.get(), nullptr, 5), KVYM_ERROR_NULL_ARGUMENT);
    EXPECT_EQ(kvym_render(song.get(), nullptr, 0), 0);
    std::int16_t frame[2];
    EXPECT_EQ(kvym_render(song.get(), frame, -1), KVYM_ERROR_BAD_ARGUMENT);
    EXPECT_EQ(kvym_seek(song.get(), -1), KVYM_ERROR_BAD_ARGUMENT);
    EXPECT_EQ(kvym_seek_frame(song.get(), INT64_MAX / 100), KVYM_ERROR_BAD_ARGUMENT);
    EXPECT_EQ(kvym_seek_ms(song.get(), INT64_MAX), KVYM_ERROR_BAD_ARGUMENT);
    EXPECT_EQ(kvym_seek_ms(song.get(), -5), KVYM_ERROR_BAD_ARGUMENT);
    // A refused seek leaves the position where it was.
    EXPECT_EQ(kvym_tell(song.get()), 0);
    EXPECT_STREQ(kvym_error_text(12345), "unknown error");
}

TEST(LibraryArguments, AFileThatCannotBeReadSaysWhy) {
    kvym_song* song = nullptr;
    kvym_open_error error{};
    EXPECT_EQ(kvym_open_file("/nonexistent/song.ym", nullptr, &song, &error), KVYM_ERROR_FILE);
    EXPECT_STREQ(error.text, "No such file or directory");
    EXPECT_EQ(kvym_open_file("/", nullptr, &song, &error), KVYM_ERROR_FILE);
    EXPECT_STREQ(error.text, "Is a directory");
    EXPECT_EQ(song, nullptr);
}

// No archive may unpack to more than 256 MiB, and no unpacked song is taken that is larger:
// refused before its bytes are copied or parsed. Its pages past the magic are never touched.
TEST(LibraryArguments, ASongOverTheCapIsRefused) {
    const std::size_t size = MaxUnpackedBytes + 1;
    void* bytes = ::mmap(nullptr, size, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(bytes, MAP_FAILED);
    std::memcpy(bytes, "YM3!", 4);
    kvym_song* song = nullptr;
    kvym_open_error error{};
    EXPECT_EQ(kvym_open_memory(bytes, size, nullptr, &song, &error), KVYM_ERROR_DAMAGED_SONG);
    EXPECT_NE(std::string(error.text).find("larger than 256 MiB unpacked"), std::string::npos)
        << error.text;
    EXPECT_EQ(song, nullptr);
    ::munmap(bytes, size);
}

TEST(LibraryArguments, TheVersionIsTheHeaders) {
    EXPECT_STREQ(kvym_version(), KVYM_VERSION_STRING);
    EXPECT_EQ(kvym_version_number(), static_cast<std::uint32_t>(KVYM_VERSION));
}

} // namespace
} // namespace kvadron::librarytest
