#include "tools/ymcompose/compiler.h"

#include "tools/ymcompose/drum_synth.h"
#include "tools/ymcompose/frame_writer.h"
#include "tools/ymcompose/sequencer.h"
#include "tools/ymcompose/tune_error.h"
#include "tools/ymcompose/tune_parser.h"

namespace ymcompose {

YmFileContent compileTune(const Tune& tune) {
    YmFileContent content;
    content.kind = tune.kind;
    content.title = tune.title;
    content.author = tune.author;
    content.comment = tune.comment;

    // Each drum is synthesised at the rate its timer setting really gives.
    DrumTimers drumTimers;
    for (const SampleDef& sample : tune.samples) {
        const auto timer = timerFor(sample.rateHz);
        if (!timer) {
            throw TuneError(sample.line, "no timer setting gives this sample rate");
        }
        drumTimers.push_back(*timer);
        content.digidrums.push_back(synthesiseDrum(sample, timer->eventsPerSecond));
    }
    if (content.digidrums.size() > 32) {
        throw TuneError(tune.samples[32].line, "a song holds at most 32 samples");
    }

    const SequencedSong song = sequenceTune(tune, drumTimers);
    FrameWriter writer(tune.kind);
    content.frames.reserve(song.frames.size());
    for (const ChannelFrames& channels : song.frames) {
        content.frames.push_back(writer.write(channels));
    }
    content.loopFrame = static_cast<std::uint32_t>(song.loopFrame);
    return content;
}

std::vector<std::uint8_t> compileTuneSource(std::string_view source) {
    return writeYmFile(compileTune(parseTune(source)));
}

} // namespace ymcompose
