/*
 * Passes format settings to and from the engine and runs the render loop, which collects the
 * engine's output in one block and empties it into the sink. Here a sample means one value for
 * every channel, so byte counts go through bytesPerSample.
 */
#include "tools/ymtool/SongRender.h"

#include <algorithm>
#include <vector>

namespace kvadron::ymtool {

namespace {

// The engine's buffers are gathered into blocks this many long before they go to the sink: a
// file takes a few large writes at a lower cost per byte than many buffer-sized ones.
constexpr std::size_t BuffersPerBlock = 8;

} // namespace

void setOutputFormat(CYmEngine& engine, const OutputFormat& format) {
    engine.SetLoop(format.Loop);
    engine.setOutputFormat(format.Mono ? 1 : 2, format.EightBit ? 8 : 16,
                           format.Oversampling ? 1 : 0);
}

audio::PCMWAVEFORMAT outputFormat(const CYmEngine& engine) {
    return audio::pcmFormat(static_cast<std::uint16_t>(engine.Channels), engine.BitsPerSample,
                            engine.SampleRate);
}

std::uint32_t bytesPerSample(const CYmEngine& engine) {
    return outputFormat(engine).nBlockAlign;
}

std::uint64_t renderSong(CYmEngine& engine, std::optional<std::uint64_t> maxSamples,
                         const std::function<void(std::span<const std::uint8_t>)>& sink) {
    if (engine.FillBuffer == nullptr) {
        return 0;
    }
    engine.Rewind();
    const std::uint32_t sampleBytes = bytesPerSample(engine);
    const std::uint32_t valuesPerSample = static_cast<std::uint32_t>(engine.Channels);
    std::vector<std::uint8_t> block(BuffersPerBlock * CYmEngine::BufferBytes);
    std::size_t blockBytes = 0;
    std::uint64_t samples = 0;
    while (engine.SongEnded == 0 && (!maxSamples || samples < *maxSamples)) {
        // A fill may need a whole buffer's room, so the block is emptied as soon as less than that
        // is left.
        if (block.size() - blockBytes < CYmEngine::BufferBytes) {
            sink({block.data(), blockBytes});
            blockBytes = 0;
        }
        // fillInto counts single channel values: 2048 of them in stereo are 1024 samples.
        std::uint64_t produced = engine.fillInto(block.data() + blockBytes) / valuesPerSample;
        // An empty fill ends the render, as the loop could otherwise spin without progress.
        if (produced == 0) {
            break;
        }
        // Cuts the last buffer to the limit: with 900 of 1000 samples done and 512 produced, 100
        // are kept. The surplus lies past blockBytes and never reaches the sink.
        if (maxSamples) {
            produced = std::min(produced, *maxSamples - samples);
        }
        blockBytes += static_cast<std::size_t>(produced * sampleBytes);
        samples += produced;
    }
    if (blockBytes != 0) {
        sink({block.data(), blockBytes});
    }
    return samples;
}

} // namespace kvadron::ymtool
