#include "tests/player/library/LibraryTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

#include "player/CYmEngine.h"

namespace kvadron::librarytest {

std::string gameTune() {
    return KVADRON_DATA_DIR "/korobka.ym";
}

std::string gameOverTune() {
    return KVADRON_DATA_DIR "/over.ym";
}

kvym_options optionsFor(std::uint32_t rate, std::uint32_t channels, std::uint32_t format,
                        bool loop) {
    kvym_options options;
    kvym_options_init(&options);
    options.sample_rate = rate;
    options.channels = channels;
    options.format = format;
    options.loop = loop ? 1 : 0;
    return options;
}

SongPtr openFile(const std::string& path, const kvym_options& options) {
    kvym_song* song = nullptr;
    kvym_open_error error{};
    const int status = kvym_open_file(path.c_str(), &options, &song, &error);
    EXPECT_EQ(status, KVYM_OK) << path << ": " << error.text;
    return SongPtr(song);
}

std::size_t frameBytes(const kvym_options& options) {
    const std::size_t value = options.format == KVYM_SAMPLE_F32  ? 4
                              : options.format == KVYM_SAMPLE_U8 ? 1
                                                                 : 2;
    return value * options.channels;
}

std::vector<std::uint8_t> engineStream(const std::string& path, const kvym_options& options,
                                       std::int64_t frames) {
    CYmEngine engine(CYmEngine::RenderOnly{});
    engine.setSampleRate(options.sample_rate);
    engine.setOutputFormat(static_cast<std::int32_t>(options.channels),
                           options.format == KVYM_SAMPLE_U8 ? 8 : 16,
                           static_cast<std::uint8_t>(options.oversampling));
    engine.SetLoop(options.loop != 0);
    EXPECT_TRUE(engine.LoadSong(path)) << path;
    engine.Rewind();
    std::vector<std::uint8_t> raw;
    std::vector<std::uint8_t> buffer(CYmEngine::BufferBytes);
    const std::size_t wanted =
        static_cast<std::size_t>(frames) * options.channels * engine.bytesPerValue();
    while (raw.size() < wanted) {
        const std::uint32_t values = engine.fillInto(buffer.data());
        if (values == 0) {
            break;
        }
        raw.insert(raw.end(), buffer.begin(), buffer.begin() + values * engine.bytesPerValue());
    }
    raw.resize(std::min(raw.size(), wanted));
    if (options.format != KVYM_SAMPLE_F32) {
        return raw;
    }
    std::vector<std::uint8_t> floats(raw.size() * 2);
    for (std::size_t i = 0; i < raw.size() / 2; ++i) {
        std::int16_t value = 0;
        std::memcpy(&value, raw.data() + 2 * i, 2);
        const float sample = static_cast<float>(value) / 32768.0f;
        std::memcpy(floats.data() + 4 * i, &sample, 4);
    }
    return floats;
}

std::vector<std::uint8_t> libraryStream(kvym_song* song, const kvym_options& options,
                                        std::int64_t frames, std::int64_t chunk) {
    const std::size_t bytesPerFrame = frameBytes(options);
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> buffer;
    std::int64_t total = 0;
    while (total < frames) {
        const std::int64_t asked = std::min(chunk, frames - total);
        buffer.assign(static_cast<std::size_t>(asked) * bytesPerFrame, 0);
        const std::int64_t got = kvym_render(song, buffer.data(), asked);
        EXPECT_GE(got, 0) << kvym_error_text(static_cast<int>(got));
        if (got <= 0) {
            break;
        }
        out.insert(out.end(), buffer.begin(),
                   buffer.begin() + static_cast<std::ptrdiff_t>(got * bytesPerFrame));
        total += got;
        if (got < asked) {
            break;
        }
    }
    return out;
}

} // namespace kvadron::librarytest
