// ymtool render SONG OUTPUT.wav [--seconds N] [--loop] [--mono] [--8bit] [--no-oversampling]:
// plays a song through the engine's own fill routine into a WAV file (or, with "-", raw
// samples to standard output).
#include "tools/ymtool/CommandFiles.h"
#include "tools/ymtool/Commands.h"
#include "tools/ymtool/SongFile.h"
#include "tools/ymtool/SongRender.h"
#include "tools/ymtool/WaveFile.h"

#include "chip/VolumeTables.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace kvadron::ymtool {

namespace {

constexpr std::string_view Usage =
    "render SONG OUTPUT.wav [--seconds N] [--loop] [--mono] [--8bit] [--no-oversampling]";

struct RenderRequest {
    std::string song;
    std::string output;
    OutputFormat format;
    std::optional<double> seconds;
};

double parseSeconds(std::string_view text) {
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const double seconds = std::strtod(copy.c_str(), &end);
    if (copy.empty() || *end != '\0' || errno != 0 || !std::isfinite(seconds) || seconds < 0) {
        throw CommandError("--seconds takes a number of seconds, not '" + copy + "'");
    }
    return seconds;
}

RenderRequest parseRequest(std::span<const std::string_view> args) {
    RenderRequest request;
    std::vector<std::string_view> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--seconds") {
            if (i + 1 == args.size()) {
                throw CommandError("--seconds needs a number");
            }
            request.seconds = parseSeconds(args[++i]);
        } else if (arg == "--loop") {
            request.format.loop = true;
        } else if (arg == "--mono") {
            request.format.mono = true;
        } else if (arg == "--8bit") {
            request.format.eightBit = true;
        } else if (arg == "--no-oversampling") {
            request.format.oversampling = false;
        } else {
            keepPositional(positional, arg, Usage);
        }
    }
    expectArguments(positional, 2, Usage);
    request.song = positional[0];
    request.output = positional[1];
    if (request.format.loop && !request.seconds && request.output != "-") {
        throw CommandError("--loop never ends: give --seconds as well");
    }
    return request;
}

} // namespace

int runRender(std::span<const std::string_view> args) {
    const RenderRequest request = parseRequest(args);
    const auto engine =
        loadSong(request.song, [&](CYmEngine& e) { setOutputFormat(e, request.format); });

    std::optional<std::uint64_t> maxSamples;
    if (request.seconds) {
        maxSamples = static_cast<std::uint64_t>(
            RoundHalfEven(*request.seconds * static_cast<double>(engine->SampleRate)));
    }
    const auto sampleBytes = bytesPerSample(*engine);

    if (request.output == "-") {
        renderSong(*engine, maxSamples, [](std::span<const std::uint8_t> bytes) {
            if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
                throw CommandError(std::string("standard output: cannot write: ") +
                                   std::strerror(errno));
            }
        });
        if (std::fflush(stdout) != 0) {
            throw CommandError(std::string("standard output: cannot write: ") +
                               std::strerror(errno));
        }
        return 0;
    }

    if (maxSamples && *maxSamples * sampleBytes > WaveFile::MaxDataBytes) {
        throw CommandError(request.output + ": too long for a WAV file");
    }
    WaveFile wave(request.output, engine->SampleRate, static_cast<std::uint16_t>(engine->Channels),
                  engine->BitsPerSample);
    renderSong(*engine, maxSamples,
               [&](std::span<const std::uint8_t> bytes) { wave.write(bytes); });
    wave.finish();
    return 0;
}

} // namespace kvadron::ymtool
