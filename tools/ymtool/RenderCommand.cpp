// ymtool render SONG OUTPUT.wav [--seconds N] [--loop] [--mono] [--8bit] [--no-oversampling]:
// plays a song through the engine's own fill routine into a WAV file (or, with "-", raw
// samples to standard output).
#include "tools/ymtool/Arguments.h"
#include "tools/ymtool/CommandFiles.h"
#include "tools/ymtool/Commands.h"
#include "tools/ymtool/InputFile.h"
#include "tools/ymtool/OutputFile.h"
#include "tools/ymtool/RenderLength.h"
#include "tools/ymtool/SecondsOption.h"
#include "tools/ymtool/SongFile.h"
#include "tools/ymtool/SongRender.h"
#include "tools/ymtool/WaveFile.h"

#include <array>
#include <optional>
#include <string>

namespace kvadron::ymtool {

namespace {

constexpr std::array Options{
    OptionSpec{"--seconds", true},
    OptionSpec{"--loop"},
    OptionSpec{"--mono"},
    OptionSpec{"--8bit"},
    OptionSpec{"--no-oversampling"},
};

struct RenderRequest {
    std::string song;
    std::string output;
    OutputFormat format;
    std::optional<SecondsOption> seconds;
};

RenderRequest parseRequest(std::span<const std::string_view> args) {
    const Arguments arguments = parseArguments(args, Options);
    expectPositionals(arguments, 2);
    RenderRequest request;
    request.song = arguments.Positionals[0];
    request.output = arguments.Positionals[1];
    request.format.loop = arguments.has("--loop");
    request.format.mono = arguments.has("--mono");
    request.format.eightBit = arguments.has("--8bit");
    request.format.oversampling = !arguments.has("--no-oversampling");
    if (arguments.has("--seconds")) {
        request.seconds = SecondsOption::parse(arguments.Options.find("--seconds")->second);
    }
    if (request.format.loop && !request.seconds && request.output != "-") {
        throw UsageError("--loop never ends: a WAV file needs --seconds as well");
    }
    return request;
}

} // namespace

int runRender(std::span<const std::string_view> args) {
    const RenderRequest request = parseRequest(args);
    InputFile input(request.song);
    const std::array inputs{&input};
    OutputFile output(request.output, std::span<const InputFile* const>(inputs));
    const LoadedSong loaded(input.name(), input.readAll(),
                            [&](CYmEngine& e) { setOutputFormat(e, request.format); });
    CYmEngine& engine = loaded.engine();

    const RenderLength length(engine, request.seconds, request.format.loop);
    if (request.output == "-") {
        renderSong(engine, length.frameLimit(),
                   [&](std::span<const std::uint8_t> bytes) { output.write(bytes); });
        output.commit();
        return 0;
    }
    length.requireWaveRoom(output.name());
    WaveFile wave(output, outputFormat(engine));
    renderSong(engine, length.frameLimit(),
               [&](std::span<const std::uint8_t> bytes) { wave.write(bytes); });
    wave.finish();
    output.commit();
    return 0;
}

} // namespace kvadron::ymtool
