#include "tools/ymtool/SongRender.h"

#include <algorithm>

namespace kvadron::ymtool {

void setOutputFormat(CYmEngine& engine, const OutputFormat& format) {
    engine.SetLoop(format.loop);
    engine.SetOutputFormat(format.mono ? 1 : 2, format.eightBit ? 8 : 16,
                           format.oversampling ? 1 : 0);
}

std::uint32_t bytesPerSample(const CYmEngine& engine) {
    return static_cast<std::uint32_t>(engine.Channels) * engine.BitsPerSample / 8;
}

std::uint64_t renderSong(CYmEngine& engine, std::optional<std::uint64_t> maxSamples,
                         const std::function<void(std::span<const std::uint8_t>)>& sink) {
    if (engine.FillBuffer == nullptr) {
        return 0;
    }
    engine.Rewind();
    const std::uint32_t sampleBytes = bytesPerSample(engine);
    const std::uint32_t valuesPerSample = static_cast<std::uint32_t>(engine.Channels);
    std::uint64_t samples = 0;
    while (engine.SongEnded == 0 && (!maxSamples || samples < *maxSamples)) {
        std::uint64_t produced = engine.FillInto(engine.Buffer1.get()) / valuesPerSample;
        if (produced == 0) {
            break;
        }
        if (maxSamples) {
            produced = std::min(produced, *maxSamples - samples);
        }
        sink({engine.Buffer1.get(), static_cast<std::size_t>(produced * sampleBytes)});
        samples += produced;
    }
    return samples;
}

} // namespace kvadron::ymtool
