#include "tools/ymtool/WaveFile.h"

#include "formats/Bytes.h"

#include <string_view>

namespace kvadron::ymtool {

namespace {

constexpr std::uint16_t PcmTag = 1;
constexpr std::uint16_t IeeeFloatTag = 3;
// The PCM "fmt " chunk; a non-PCM one adds the size of its (here empty) extension.
constexpr std::uint32_t PcmFormatBytes = 16;
constexpr std::uint32_t ExtendedFormatBytes = 18;
constexpr std::uint32_t FactBytes = 4;
constexpr std::uint32_t ChunkHeaderBytes = 8; // tag and size
// "RIFF" and its size stand outside what the size counts; "WAVE" inside.
constexpr std::uint32_t RiffHeaderBytes = 12;
constexpr std::uint32_t RiffCountedFrom = 8;
constexpr std::uint64_t MostRiffSize = 0xFFFFFFFFull;

void appendTag(std::vector<std::uint8_t>& out, std::string_view tag) {
    out.insert(out.end(), tag.begin(), tag.end());
}

std::uint32_t headerBytes(const SampleLayout& layout) {
    if (!layout.Float) {
        return RiffHeaderBytes + ChunkHeaderBytes + PcmFormatBytes + ChunkHeaderBytes;
    }
    return RiffHeaderBytes + ChunkHeaderBytes + ExtendedFormatBytes + ChunkHeaderBytes + FactBytes +
           ChunkHeaderBytes;
}

} // namespace

SampleLayout layoutOf(const kvym_options& options) {
    SampleLayout layout;
    layout.Channels = static_cast<std::uint16_t>(options.channels);
    layout.SampleRate = options.sample_rate;
    layout.Float = options.format == KVYM_SAMPLE_F32;
    layout.BitsPerSample = options.format == KVYM_SAMPLE_U8    ? 8
                           : options.format == KVYM_SAMPLE_F32 ? 32
                                                               : 16;
    return layout;
}

std::uint64_t mostWaveFrames(const SampleLayout& layout) {
    return (MostRiffSize - (headerBytes(layout) - RiffCountedFrom)) / layout.frameBytes();
}

std::vector<std::uint8_t> waveHeader(const SampleLayout& layout, std::uint64_t frames) {
    const std::uint32_t header = headerBytes(layout);
    // The caller keeps frames within mostWaveFrames, so every count fits its 32 bits.
    const auto dataBytes = static_cast<std::uint32_t>(frames * layout.frameBytes());
    std::vector<std::uint8_t> out;
    out.reserve(header);
    appendTag(out, "RIFF");
    appendLe32(out, header - RiffCountedFrom + dataBytes);
    appendTag(out, "WAVE");
    appendTag(out, "fmt ");
    appendLe32(out, layout.Float ? ExtendedFormatBytes : PcmFormatBytes);
    appendLe16(out, layout.Float ? IeeeFloatTag : PcmTag);
    appendLe16(out, layout.Channels);
    appendLe32(out, layout.SampleRate);
    appendLe32(out, layout.SampleRate * layout.frameBytes());
    appendLe16(out, static_cast<std::uint16_t>(layout.frameBytes()));
    appendLe16(out, layout.BitsPerSample);
    if (layout.Float) {
        appendLe16(out, 0); // no extension
        appendTag(out, "fact");
        appendLe32(out, FactBytes);
        appendLe32(out, static_cast<std::uint32_t>(frames));
    }
    appendTag(out, "data");
    appendLe32(out, dataBytes);
    return out;
}

} // namespace kvadron::ymtool
