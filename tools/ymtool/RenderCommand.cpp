// ymtool render SONG OUTPUT [--seconds N] [--loop] [--mono] [--8bit | --float]
// [--no-oversampling] [--rate HZ] [--raw]: plays a song through the player's library into a WAV
// file (or, with --raw, bare samples), a named file or standard output alike: the length is
// known before the first sample, so the header is written first.
#include "tools/ymtool/Arguments.h"
#include "tools/ymtool/CommandFiles.h"
#include "tools/ymtool/Commands.h"
#include "tools/ymtool/InputFile.h"
#include "tools/ymtool/OutputFile.h"
#include "tools/ymtool/RenderLength.h"
#include "tools/ymtool/SecondsOption.h"
#include "tools/ymtool/WaveFile.h"
#include "tools/ymtool/YmSong.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <optional>
#include <string>
#include <vector>

namespace kvadron::ymtool {

namespace {

constexpr std::array Options{
    OptionSpec{"--seconds", true}, OptionSpec{"--loop"},  OptionSpec{"--mono"},
    OptionSpec{"--8bit"},          OptionSpec{"--float"}, OptionSpec{"--no-oversampling"},
    OptionSpec{"--rate", true},    OptionSpec{"--raw"},
};

// Frames asked of the library at a time: the output takes a few large writes, at a lower cost
// per byte than many small ones.
constexpr std::int64_t FramesPerBlock = 8192;

struct RenderRequest {
    std::string Song;
    std::string Output;
    kvym_options Format{};
    bool Raw = false;
    std::optional<SecondsOption> Seconds;
    std::string SecondsText;
};

std::uint32_t parseRate(const std::string& text) {
    std::uint32_t rate = 0;
    const char* end = text.data() + text.size();
    const auto [stop, failure] = std::from_chars(text.data(), end, rate);
    if (text.empty() || failure != std::errc{} || stop != end || rate < KVYM_MIN_SAMPLE_RATE ||
        rate > KVYM_MAX_SAMPLE_RATE) {
        throw UsageError("--rate takes a whole number of hertz from " +
                         std::to_string(KVYM_MIN_SAMPLE_RATE) + " to " +
                         std::to_string(KVYM_MAX_SAMPLE_RATE) + ", not '" + text + "'");
    }
    return rate;
}

RenderRequest parseRequest(std::span<const std::string_view> args) {
    const Arguments arguments = parseArguments(args, Options);
    expectPositionals(arguments, {"SONG", "OUTPUT.wav"});
    RenderRequest request;
    request.Song = arguments.Positionals[0];
    request.Output = arguments.Positionals[1];
    request.Raw = arguments.has("--raw");
    kvym_options& format = request.Format;
    format = defaultOptions(arguments.has("--loop"));
    format.channels = arguments.has("--mono") ? 1 : 2;
    if (arguments.has("--8bit") && arguments.has("--float")) {
        throw UsageError("--8bit and --float exclude each other");
    }
    format.format = arguments.has("--8bit")    ? KVYM_SAMPLE_U8
                    : arguments.has("--float") ? KVYM_SAMPLE_F32
                                               : KVYM_SAMPLE_S16;
    format.oversampling = arguments.has("--no-oversampling") ? 0 : 1;
    if (arguments.has("--rate")) {
        format.sample_rate = parseRate(arguments.value("--rate"));
    }
    if (arguments.has("--seconds")) {
        request.SecondsText = arguments.value("--seconds");
        request.Seconds = SecondsOption::parse(request.SecondsText);
    }
    if (format.loop != 0 && !request.Seconds && !request.Raw) {
        throw UsageError("--loop never ends: a WAV file needs --seconds as well");
    }
    return request;
}

// A WAV file's samples are little-endian; the library gives the machine's order.
void toLittleEndian(std::span<std::uint8_t> samples, std::uint32_t sampleBytes) {
    if constexpr (std::endian::native == std::endian::big) {
        for (std::size_t at = 0; at + sampleBytes <= samples.size(); at += sampleBytes) {
            std::reverse(samples.begin() + at, samples.begin() + at + sampleBytes);
        }
    }
}

// Renders up to `limit` frames (all the song gives, without one) into `output` after
// `header` (a WAV file's, whose samples are then put in its byte order, or none); returns how
// many it wrote. The header goes out in one write with the first samples: a reader of a pipe
// that looks at the first bytes for the file's kind (sox -) gets them together.
std::uint64_t renderInto(const YmSong& song, std::optional<std::uint64_t> limit,
                         const SampleLayout& layout, std::vector<std::uint8_t> header,
                         OutputFile& output) {
    const bool wave = !header.empty();
    const std::uint32_t frameBytes = layout.frameBytes();
    std::vector<std::uint8_t> block(static_cast<std::size_t>(FramesPerBlock) * frameBytes);
    std::uint64_t written = 0;
    for (bool first = true;; first = false) {
        const std::int64_t asked = limit ? static_cast<std::int64_t>(std::min<std::uint64_t>(
                                               FramesPerBlock, *limit - written))
                                         : FramesPerBlock;
        const std::int64_t got = kvym_render(song.handle(), block.data(), asked);
        if (got < 0) {
            throw CommandError(output.name() + ": " + kvym_error_text(static_cast<int>(got)));
        }
        const auto filled = std::span(block).first(static_cast<std::size_t>(got) * frameBytes);
        if (wave) {
            toLittleEndian(filled, layout.BitsPerSample / 8);
        }
        if (first && wave) {
            header.insert(header.end(), filled.begin(), filled.end());
            output.write(header);
        } else {
            output.write(filled);
        }
        written += static_cast<std::uint64_t>(got);
        if (got < asked || (limit && written == *limit)) {
            return written; // the song's end, or the length asked for
        }
    }
}

} // namespace

int runRender(std::span<const std::string_view> args) {
    const RenderRequest request = parseRequest(args);
    InputFile input(request.Song);
    const std::array inputs{&input};
    OutputFile output(request.Output, std::span<const InputFile* const>(inputs));
    const YmSong song(input.name(), input.readAll(), request.Format);
    const SampleLayout layout = layoutOf(request.Format);
    const RenderLength length(request.Seconds, request.SecondsText, request.Format.loop != 0,
                              layout.SampleRate, song.info().length);
    if (request.Raw) {
        renderInto(song, length.frames(), layout, {}, output);
        output.commit();
        return 0;
    }
    length.requireWaveRoom(layout, input.name());
    // Without --loop or past --seconds a WAV file always has a length.
    const std::uint64_t frames = *length.frames();
    const std::uint64_t written =
        renderInto(song, frames, layout, waveHeader(layout, frames), output);
    if (written != frames) {
        // The header promised what the library's length said; it would now lie.
        throw CommandError(input.name() + ": the song ended after " + std::to_string(written) +
                           " of the " + std::to_string(frames) +
                           " frames its length promised (a fault of the player's library)");
    }
    output.commit();
    return 0;
}

} // namespace kvadron::ymtool
