#include "tools/ymcompose/sequencer.h"

#include "tools/ymcompose/tune_error.h"

namespace ymcompose {

namespace {

// The 12-bit tone period reaches down to B-0 (4050 ticks); B-8 is the highest note name.
constexpr int kLowestNote = 11;
constexpr int kHighestNote = 8 * 12 + 11;

// Frame at which each row starts; one entry more than there are rows.
std::vector<std::size_t> rowStartFrames(const Tune& tune, int rows) {
    std::vector<std::size_t> starts(static_cast<std::size_t>(rows) + 1, 0);
    for (std::size_t r = 0; r < static_cast<std::size_t>(rows); ++r) {
        starts[r + 1] = starts[r] + static_cast<std::size_t>(tune.speed[r % tune.speed.size()]);
    }
    return starts;
}

} // namespace

ExpandedOrder expandOrder(const Tune& tune) {
    ExpandedOrder expanded;
    auto& events = expanded.events;
    int orderStartRow = 0;
    for (std::size_t o = 0; o < tune.order.size(); ++o) {
        if (o == tune.loopOrderRow) {
            expanded.loopRow = orderStartRow;
        }
        const OrderRow& orderRow = tune.order[o];
        int rowsOfThisOrderRow = 0;
        for (std::size_t c = 0; c < 3; ++c) {
            int row = orderStartRow;
            for (const PatternRef& ref : orderRow.channels[c]) {
                const PatternDef& pattern = tune.patterns[ref.pattern];
                for (int repeat = 0; repeat < ref.repeat; ++repeat) {
                    for (const PatternItem& item : pattern.items) {
                        if (item.kind != PatternItem::Hold) {
                            ChannelEvent event;
                            event.kind =
                                item.kind == PatternItem::Off ? EventKind::Off : EventKind::Note;
                            event.row = row;
                            event.note = item.note + ref.transpose;
                            event.instrument = item.kind == PatternItem::Note && ref.instrument
                                                   ? *ref.instrument
                                                   : item.instrument;
                            event.chordX = item.chordX;
                            event.chordY = item.chordY;
                            event.attenuation = item.attenuation;
                            event.line = item.line;
                            if (event.kind == EventKind::Note &&
                                (event.note < kLowestNote || event.note > kHighestNote)) {
                                if (ref.transpose == 0) {
                                    throw TuneError(item.line, "the note is below B-0, the "
                                                               "lowest tone of the chip");
                                }
                                throw TuneError(orderRow.line,
                                                "transposing pattern '" + pattern.name +
                                                    "' takes a note out of B-0..B-8");
                            }
                            events[c].push_back(event);
                        }
                        row += item.rows;
                    }
                }
            }
            rowsOfThisOrderRow = row - orderStartRow;
        }
        orderStartRow += rowsOfThisOrderRow;
    }
    expanded.totalRows = orderStartRow;
    return expanded;
}

SequencedSong sequenceTune(const Tune& tune, const DrumTimers& drumTimers) {
    const ExpandedOrder expanded = expandOrder(tune);
    const auto& events = expanded.events;
    const std::vector<std::size_t> starts = rowStartFrames(tune, expanded.totalRows);

    SequencedSong song;
    song.frames.resize(starts.back());
    song.loopFrame = starts[static_cast<std::size_t>(expanded.loopRow)];
    for (std::size_t c = 0; c < 3; ++c) {
        std::size_t next = 0;
        const ChannelEvent* sounding = nullptr;
        std::size_t startFrame = 0;
        bool released = false;
        std::size_t releaseFrame = 0;
        for (std::size_t f = 0; f < song.frames.size(); ++f) {
            while (next < events[c].size() &&
                   starts[static_cast<std::size_t>(events[c][next].row)] == f) {
                const ChannelEvent& event = events[c][next++];
                if (event.kind == EventKind::Note) {
                    sounding = &event;
                    startFrame = f;
                    released = false;
                } else if (sounding && !released) {
                    released = true;
                    releaseFrame = f;
                }
            }
            if (sounding) {
                SoundingNote note;
                note.event = sounding;
                note.framesSinceStart = static_cast<int>(f - startFrame);
                if (released) {
                    note.framesSinceRelease = static_cast<int>(f - releaseFrame);
                }
                song.frames[f][c] = renderVoice(tune, drumTimers, note);
            }
        }
    }
    return song;
}

} // namespace ymcompose
