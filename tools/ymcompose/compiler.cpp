/*
 * Turns a parsed tune into the content of a YM file. The drums come first, because sequencing
 * needs their timer settings; the sequencer then yields three channel requests per frame, and one
 * FrameWriter merges them into register bytes. Faults surface as TuneError.
 */
#include "tools/ymcompose/compiler.h"

#include "tools/ymcompose/drum_synth.h"
#include "tools/ymcompose/frame_writer.h"
#include "tools/ymcompose/sequencer.h"
#include "tools/ymcompose/tune_error.h"
#include "tools/ymcompose/tune_parser.h"

namespace ymcompose {

YmFileContent compileTune(const Tune& tune) {
    YmFileContent content;
    content.Kind = tune.Kind;
    content.Title = tune.Title;
    content.Author = tune.Author;
    content.Comment = tune.Comment;

    // Each drum is synthesised at the rate its timer setting really gives.
    DrumTimers drumTimers;
    // Timers and drum data are appended in the order of tune.Samples, so one index fits all three
    // lists.
    for (const SampleDef& sample : tune.Samples) {
        const auto timer = timerFor(sample.RateHz);
        if (!timer) {
            throw TuneError(sample.Line, "no timer setting gives this sample rate");
        }
        drumTimers.push_back(*timer);
        content.Digidrums.push_back(synthesiseDrum(sample, timer->EventsPerSecond));
    }
    // Index 32 is the 33rd sample, the first one too many.
    if (content.Digidrums.size() > 32) {
        throw TuneError(tune.Samples[32].Line, "a song holds at most 32 samples");
    }

    // The writer carries periods from frame to frame, so frames must pass through it once and in
    // song order.
    const SequencedSong song = sequenceTune(tune, drumTimers);
    FrameWriter writer(tune.Kind);
    content.Frames.reserve(song.Frames.size());
    for (const ChannelFrames& channels : song.Frames) {
        content.Frames.push_back(writer.write(channels));
    }
    content.LoopFrame = static_cast<std::uint32_t>(song.LoopFrame);
    return content;
}

std::vector<std::uint8_t> compileTuneSource(std::string_view source) {
    return writeYmFile(compileTune(parseTune(source)));
}

} // namespace ymcompose
