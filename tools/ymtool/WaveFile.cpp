#include "tools/ymtool/WaveFile.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "formats/Bytes.h"
#include "tools/ymtool/CommandFiles.h"

namespace kvadron::ymtool {

namespace {

using formats::appendLe16;
using formats::appendLe32;

constexpr std::uint32_t FormatChunkBytes = 16;
constexpr std::uint16_t PcmFormat = 1;

void appendTag(std::vector<std::uint8_t>& out, std::string_view tag) {
    out.insert(out.end(), tag.begin(), tag.end());
}

} // namespace

WaveFile::WaveFile(const std::string& path, std::uint32_t sampleRate, std::uint16_t channels,
                   std::uint16_t bitsPerSample)
    : Path(path), File(std::fopen(path.c_str(), "wb")), SampleRate(sampleRate), Channels(channels),
      BitsPerSample(bitsPerSample) {
    if (!File) {
        throw CommandError(path + ": cannot create: " + std::strerror(errno));
    }
    writeHeader();
}

void WaveFile::writeHeader() {
    std::vector<std::uint8_t> header;
    header.reserve(HeaderBytes);
    const std::uint32_t blockAlign = static_cast<std::uint32_t>(Channels) * BitsPerSample / 8;
    appendTag(header, "RIFF");
    appendLe32(header, static_cast<std::uint32_t>(HeaderBytes - RiffCountedFrom + DataBytes));
    appendTag(header, "WAVE");
    appendTag(header, "fmt ");
    appendLe32(header, FormatChunkBytes);
    appendLe16(header, PcmFormat);
    appendLe16(header, Channels);
    appendLe32(header, SampleRate);
    appendLe32(header, SampleRate * blockAlign);
    appendLe16(header, blockAlign);
    appendLe16(header, BitsPerSample);
    appendTag(header, "data");
    appendLe32(header, static_cast<std::uint32_t>(DataBytes));
    if (std::fseek(File.get(), 0, SEEK_SET) != 0 ||
        std::fwrite(header.data(), 1, header.size(), File.get()) != header.size()) {
        throw CommandError(Path + ": cannot write: " + std::strerror(errno));
    }
}

void WaveFile::write(std::span<const std::uint8_t> bytes) {
    if (DataBytes + bytes.size() > MaxDataBytes) {
        throw CommandError(Path + ": too long for a WAV file (use --seconds)");
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), File.get()) != bytes.size()) {
        throw CommandError(Path + ": cannot write: " + std::strerror(errno));
    }
    DataBytes += bytes.size();
}

void WaveFile::finish() {
    writeHeader();
    if (std::fclose(File.release()) != 0) {
        throw CommandError(Path + ": cannot write: " + std::strerror(errno));
    }
}

} // namespace kvadron::ymtool
