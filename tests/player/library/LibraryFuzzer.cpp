// Any bytes through the whole C interface: opened from memory with the options that the last
// byte picks, rendered, sought to a place that the bytes before it pick, rendered again, closed.
// Every call must return a code or frames, never crash, leak or read out of bounds.
#include <kvadron/ym.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr std::array<std::uint32_t, 5> Rates = {8000, 22050, 44100, 48000, 192000};
// Frames per render, in two calls of different sizes: each call is a fill of its own, and the
// seeks before them land anywhere in a frame, so frames cut off by a fill are resumed by the
// next. More would let the instrumented chip take the fuzzer under 2,000 inputs a second.
constexpr std::int64_t FirstRender = 128;
constexpr std::int64_t SecondRender = 32;

kvym_options optionsFrom(std::uint8_t choice) {
    kvym_options options;
    kvym_options_init(&options);
    options.sample_rate = Rates[choice % Rates.size()];
    options.channels = (choice & 0x08) != 0 ? 1 : 2;
    options.format = (choice >> 4) % 3;
    options.loop = (choice & 0x40) != 0 ? 1 : 0;
    return options;
}

// Without oversampling the skips take the real writer, whose cost grows with the song: only
// songs of up to 2,000 output frames play that way, so that its cost does not decide the
// fuzzer's speed.
constexpr std::int64_t LongestWithoutOversampling = 2000;

void renderTwice(kvym_song* song, std::vector<float>& buffer) {
    for (const std::int64_t frames : {FirstRender, SecondRender}) {
        const std::int64_t got = kvym_render(song, buffer.data(), frames);
        if (got < 0 || got > frames) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::uint8_t choice = size > 0 ? data[size - 1] : 0;
    const std::uint16_t place =
        size > 2 ? static_cast<std::uint16_t>(data[size - 2] << 8 | data[size - 3]) : 0;
    kvym_options options = optionsFrom(choice);
    kvym_song* song = nullptr;
    kvym_open_error error{};
    const int status = kvym_open_memory(data, size, &options, &song, &error);
    if (status != KVYM_OK) {
        if (song != nullptr || error.status != status || kvym_error_text(status) == nullptr) {
            std::abort();
        }
        return 0;
    }
    kvym_info opened{};
    kvym_get_info(song, &opened);
    if ((choice & 0x80) != 0 && opened.length <= LongestWithoutOversampling) {
        kvym_close(song);
        options.oversampling = 0;
        if (kvym_open_memory(data, size, &options, &song, &error) != KVYM_OK) {
            std::abort(); // the same bytes opened a moment ago
        }
    }
    std::vector<float> buffer(2 * static_cast<std::size_t>(FirstRender));
    renderTwice(song, buffer);
    kvym_info info{};
    kvym_get_info(song, &info);
    // Around the end of the song, where the loop and the last frame meet.
    const std::int64_t target = info.length > 0 ? info.length - 500 + place % 1000 : place;
    if (kvym_seek(song, target < 0 ? 0 : target) != KVYM_OK) {
        std::abort();
    }
    renderTwice(song, buffer);
    // Within two passes, so that a looping song does not make one input run for minutes.
    kvym_seek_frame(song, place % (2 * std::int64_t{info.frame_count} + 50));
    renderTwice(song, buffer);
    kvym_close(song);
    return 0;
}
