#include "tools/ymtool/RenderLength.h"

#include "tools/ymtool/CommandFiles.h"

#include <algorithm>
#include <limits>

namespace kvadron::ymtool {

RenderLength::RenderLength(const std::optional<SecondsOption>& seconds,
                           const std::string& secondsText, bool loop, std::uint32_t rate,
                           std::int64_t songFrames)
    : SecondsText(secondsText) {
    const auto song = static_cast<WideCount>(std::max<std::int64_t>(songFrames, 0));
    const std::optional<WideCount> requested =
        seconds ? seconds->frames(rate) : std::optional<WideCount>{};
    if (loop) {
        Frames = requested;
        SetBySeconds = seconds.has_value();
    } else if (requested && *requested < song) {
        Frames = requested;
        SetBySeconds = true;
    } else {
        // However far --seconds reaches, even past what a WideCount holds, the song ends first.
        Frames = song;
    }
}

std::optional<std::uint64_t> RenderLength::frames() const {
    constexpr std::uint64_t Widest = std::numeric_limits<std::uint64_t>::max();
    if (!Frames) {
        return SetBySeconds ? std::optional<std::uint64_t>(Widest) : std::nullopt;
    }
    return static_cast<std::uint64_t>(std::min<WideCount>(*Frames, Widest));
}

void RenderLength::requireWaveRoom(const SampleLayout& layout, const std::string& song) const {
    const std::uint64_t most = mostWaveFrames(layout);
    // No count at all only comes from --seconds past what a WideCount holds: --loop without
    // --seconds never reaches a WAV file.
    if (Frames && *Frames <= most) {
        return;
    }
    const std::string what = SetBySeconds ? "--seconds " + SecondsText : song;
    throw CommandError(what + ": too long for a WAV file (at most " +
                       decimalText(most / layout.SampleRate) + " seconds at this format)");
}

} // namespace kvadron::ymtool
