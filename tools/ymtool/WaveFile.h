#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>

namespace kvadron::ymtool {

// A PCM WAV file written as the samples come; the sizes in its header are filled in by
// finish(). Throws CommandError when the file cannot be written.
class WaveFile {
public:
    WaveFile(const std::string& path, std::uint32_t sampleRate, std::uint16_t channels,
             std::uint16_t bitsPerSample);

    void write(std::span<const std::uint8_t> bytes);
    void finish();

    // What stands before the samples: the RIFF header, the "fmt " chunk of 16 bytes, the "data"
    // tag and the sample byte count.
    static constexpr std::uint32_t HeaderBytes = 44;
    // The RIFF size counts what follows its own field, header included, in 32 bits.
    static constexpr std::uint32_t RiffCountedFrom = 8;
    // The most sample bytes a WAV file can count.
    static constexpr std::uint64_t MaxDataBytes = 0xFFFFFFFFull - (HeaderBytes - RiffCountedFrom);

private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    void writeHeader();

    std::string Path;
    std::unique_ptr<std::FILE, Closer> File;
    std::uint32_t SampleRate;
    std::uint16_t Channels;
    std::uint16_t BitsPerSample;
    std::uint64_t DataBytes = 0;
};

} // namespace kvadron::ymtool
