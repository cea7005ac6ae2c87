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
    std::string Song;
    std::string Output;
    OutputFormat Format;
    // Empty when --seconds was not given, which differs from a given value of 0: that one asks for
    // no frames at all.
    std::optional<SecondsOption> Seconds;
};

RenderRequest parseRequest(std::span<const std::string_view> args) {
    const Arguments arguments = parseArguments(args, Options);
    expectPositionals(arguments, 2);
    RenderRequest request;
    request.Song = arguments.Positionals[0];
    request.Output = arguments.Positionals[1];
    request.Format.Loop = arguments.has("--loop");
    request.Format.Mono = arguments.has("--mono");
    request.Format.EightBit = arguments.has("--8bit");
    request.Format.Oversampling = !arguments.has("--no-oversampling");
    if (arguments.has("--seconds")) {
        request.Seconds = SecondsOption::parse(arguments.Options.find("--seconds")->second);
    }
    // Raw samples may loop without end, since nothing after them depends on their count, but a WAV
    // header needs a final size. So "song.ym - --loop" passes here, while "song.ym out.wav --loop"
    // is refused unless --seconds bounds it.
    if (request.Format.Loop && !request.Seconds && request.Output != "-") {
        throw UsageError("--loop never ends: a WAV file needs --seconds as well");
    }
    return request;
}

} // namespace

int runRender(std::span<const std::string_view> args) {
    const RenderRequest request = parseRequest(args);
    InputFile input(request.Song);
    refusePipeForWave(request.Output);
    const std::array inputs{&input};
    OutputFile output(request.Output, std::span<const InputFile* const>(inputs));
    // The format goes in as a callback because the level tables are built for it during loading;
    // set afterwards, it would no longer match them.
    const LoadedSong loaded(input.name(), input.readAll(),
                            [&](CYmEngine& e) { setOutputFormat(e, request.Format); });
    CYmEngine& engine = loaded.engine();

    // Needs the loaded song: without --loop the bound comes from the engine's frame range, as well
    // as its frame and sample rates.
    const RenderLength length(engine, request.Seconds, request.Format.Loop);
    if (request.Output == "-") {
        renderSong(engine, length.frameLimit(),
                   [&](std::span<const std::uint8_t> bytes) { output.write(bytes); });
        output.commit();
        return 0;
    }
    // Checked before the WaveFile exists, so a render that is too long fails before any header or
    // sample is written.
    length.requireWaveRoom(output.name());
    WaveFile wave(output, outputFormat(engine));
    renderSong(engine, length.frameLimit(),
               [&](std::span<const std::uint8_t> bytes) { wave.write(bytes); });
    // The final sizes must be in the header before the output is committed, so finish() comes
    // first; an exception on the way here skips both.
    wave.finish();
    output.commit();
    return 0;
}

} // namespace kvadron::ymtool
