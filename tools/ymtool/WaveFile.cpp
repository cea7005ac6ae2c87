#include "tools/ymtool/WaveFile.h"

#include <array>
#include <cerrno>
#include <cstring>

#include "tools/ymtool/CommandFiles.h"

namespace kvadron::ymtool {

namespace {

void putLe(std::uint8_t*& at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        *at++ = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

void putTag(std::uint8_t*& at, const char* tag) {
    std::memcpy(at, tag, 4);
    at += 4;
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
    std::array<std::uint8_t, 44> header{};
    std::uint8_t* at = header.data();
    const std::uint32_t blockAlign = static_cast<std::uint32_t>(Channels) * BitsPerSample / 8;
    putTag(at, "RIFF");
    putLe(at, static_cast<std::uint32_t>(36 + DataBytes), 4);
    putTag(at, "WAVE");
    putTag(at, "fmt ");
    putLe(at, 16, 4);
    putLe(at, 1, 2); // PCM
    putLe(at, Channels, 2);
    putLe(at, SampleRate, 4);
    putLe(at, SampleRate * blockAlign, 4);
    putLe(at, blockAlign, 2);
    putLe(at, BitsPerSample, 2);
    putTag(at, "data");
    putLe(at, static_cast<std::uint32_t>(DataBytes), 4);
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
