#include "tools/ymtool/WaveFile.h"

#include <string>
#include <string_view>
#include <sys/stat.h>

#include "formats/Bytes.h"
#include "tools/ymtool/CommandFiles.h"
#include "tools/ymtool/FileReason.h"
#include "tools/ymtool/OutputFile.h"

namespace kvadron::ymtool {

namespace {

using formats::appendLe16;
using formats::appendLe32;

constexpr std::uint32_t FormatChunkBytes = sizeof(audio::PCMWAVEFORMAT);

void appendTag(std::vector<std::uint8_t>& out, std::string_view tag) {
    out.insert(out.end(), tag.begin(), tag.end());
}

[[noreturn]] void refuseUnrewritable(const std::string& name) {
    throw CommandError(name + ": cannot go back to fill in the WAV header (a pipe or a terminal?); "
                              "write to a file, or use - for raw samples");
}

} // namespace

void refusePipeForWave(std::string_view name) {
    struct stat info {};
    if (name != "-" && ::stat(std::string(name).c_str(), &info) == 0 && S_ISFIFO(info.st_mode)) {
        refuseUnrewritable(displayName(name, true));
    }
}

WaveFile::WaveFile(OutputFile& output, const audio::PCMWAVEFORMAT& format)
    : Output(output), Format(format) {
    if (!Output.canRewrite()) {
        refuseUnrewritable(Output.name());
    }
    Output.write(header());
}

std::vector<std::uint8_t> WaveFile::header() const {
    std::vector<std::uint8_t> header;
    header.reserve(HeaderBytes);
    appendTag(header, "RIFF");
    appendLe32(header, static_cast<std::uint32_t>(HeaderBytes - RiffCountedFrom + DataBytes));
    appendTag(header, "WAVE");
    appendTag(header, "fmt ");
    appendLe32(header, FormatChunkBytes);
    appendLe16(header, Format.wFormatTag);
    appendLe16(header, Format.nChannels);
    appendLe32(header, Format.nSamplesPerSec);
    appendLe32(header, Format.nAvgBytesPerSec);
    appendLe16(header, Format.nBlockAlign);
    appendLe16(header, Format.wBitsPerSample);
    appendTag(header, "data");
    appendLe32(header, static_cast<std::uint32_t>(DataBytes));
    return header;
}

void WaveFile::write(std::span<const std::uint8_t> bytes) {
    // The render is sized before it starts; this only guards the header's 32-bit counts.
    if (DataBytes + bytes.size() > MaxDataBytes) {
        throw CommandError(Output.name() + ": more samples than a WAV file can count");
    }
    Output.write(bytes);
    DataBytes += bytes.size();
}

void WaveFile::finish() {
    Output.rewriteStart(header());
}

} // namespace kvadron::ymtool
