#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/audio/WaveOut.h"

namespace kvadron::ymtool {

class OutputFile;

// Refuses a named output that is a pipe (a FIFO, or a link to one), which a WAV file's header
// cannot go back into, before it is opened: opening it would wait for a reader, for nothing.
void refusePipeForWave(std::string_view name);

// A PCM WAV file written into an output as the samples come; the sizes in its header are
// filled in by finish(), which goes back to the output's start. Throws CommandError when the
// output cannot be written.
class WaveFile {
public:
    // `format`'s record is the file's "fmt " chunk as it stands.
    WaveFile(OutputFile& output, const audio::PCMWAVEFORMAT& format);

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
    std::vector<std::uint8_t> header() const;

    OutputFile& Output;
    audio::PCMWAVEFORMAT Format;
    std::uint64_t DataBytes = 0;
};

} // namespace kvadron::ymtool
