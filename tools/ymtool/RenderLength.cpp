/*
 * Turns the --seconds value, the song's own length and the loop flag into two figures: a frame
 * limit for the render loop and an upper bound for the WAV size check. The constructor settles
 * both once from the engine's format, so it must run after the song is loaded. Sums are kept in
 * 128 bits, because a long request times the frame size can pass 64.
 */
#include "tools/ymtool/RenderLength.h"

#include "tools/ymtool/CommandFiles.h"
#include "tools/ymtool/SongRender.h"
#include "tools/ymtool/WaveFile.h"

#include <algorithm>
#include <limits>

namespace kvadron::ymtool {

namespace {

constexpr WideCount MillihertzPerHertz = 1000;

} // namespace

WideCount songFramesBound(const CYmEngine& engine) {
    // Adding FrameRate - 1 makes the division round up. At 44100 Hz and a FrameRate of 50000 this
    // gives 882 sample frames per song frame, so an EndFrame of 99 bounds the song at 100 * 882 =
    // 88200. FrameRate must not be zero.
    const WideCount perFrame =
        (WideCount{engine.SampleRate} * MillihertzPerHertz + engine.FrameRate - 1) /
        engine.FrameRate;
    return (static_cast<WideCount>(std::max(engine.Range.EndFrame, 0)) + 1) * perFrame;
}

RenderLength::RenderLength(const CYmEngine& engine, const std::optional<SecondsOption>& seconds,
                           bool loop)
    : FrameBytes(bytesPerSample(engine)), Rate(engine.SampleRate) {
    if (seconds) {
        Requested = seconds->frames(Rate);
        RequestedBeyondCount = !Requested;
    }
    if (!loop) {
        const WideCount song = songFramesBound(engine);
        Most = Requested ? std::min(*Requested, song) : song;
    } else if (Requested) {
        Most = Requested;
    }
}

std::optional<std::uint64_t> RenderLength::frameLimit() const {
    constexpr std::uint64_t Widest = std::numeric_limits<std::uint64_t>::max();
    if (RequestedBeyondCount) {
        return Widest;
    }
    if (!Requested) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(std::min<WideCount>(*Requested, Widest));
}

void RenderLength::requireWaveRoom(const std::string& output) const {
    const WideCount mostData = WaveFile::MaxDataBytes;
    std::string wouldHold;
    // Without --seconds a looping render has no bound either, and this message would not fit it;
    // parseRequest refuses that case for WAV output beforehand.
    if (!Most) {
        // --loop with --seconds past what SecondsOption multiplies out.
        wouldHold = "more than " + decimalText(SecondsOption::MostWholeSeconds * Rate * FrameBytes);
    } else if (*Most * FrameBytes > mostData) {
        wouldHold = decimalText(*Most * FrameBytes + WaveFile::HeaderBytes);
    } else {
        return;
    }
    // Both divisions round down, so the seconds named do fit: 4294967259 bytes at 4 bytes a frame
    // and 44100 Hz give 24347.
    const WideCount mostSeconds = mostData / FrameBytes / Rate;
    throw CommandError(output + ": the WAV would hold " + wouldHold + " bytes; at most " +
                       decimalText(mostSeconds) + " seconds fit");
}

} // namespace kvadron::ymtool
