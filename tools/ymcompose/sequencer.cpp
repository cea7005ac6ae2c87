/*
 * Lays the order list out in time and renders each channel frame by frame. expandOrder turns
 * patterns into events placed by row; sequenceTune converts rows to frames and hands the event
 * that is sounding to renderVoice. Both rely on what the tune parser has checked: valid indexes,
 * speeds of at least 1 and channels of equal length within an order row.
 */
#include "tools/ymcompose/sequencer.h"

#include "tools/ymcompose/tune_error.h"

namespace ymcompose {

namespace {

// The 12-bit tone period reaches down to B-0 (4050 ticks); B-8 is the highest note name.
constexpr int LowestNote = 11;
constexpr int HighestNote = 8 * 12 + 11;

// Frame at which each row starts; one entry more than there are rows.
std::vector<std::size_t> rowStartFrames(const Tune& tune, int rows) {
    // The extra last entry is the song's length in frames: speeds 6 5 over three rows give 0, 6,
    // 11, 17. The groove runs on across order rows instead of starting afresh.
    std::vector<std::size_t> starts(static_cast<std::size_t>(rows) + 1, 0);
    for (std::size_t r = 0; r < static_cast<std::size_t>(rows); ++r) {
        starts[r + 1] = starts[r] + static_cast<std::size_t>(tune.Speed[r % tune.Speed.size()]);
    }
    return starts;
}

} // namespace

ExpandedOrder expandOrder(const Tune& tune) {
    ExpandedOrder expanded;
    auto& events = expanded.Events;
    int orderStartRow = 0;
    for (std::size_t o = 0; o < tune.Order.size(); ++o) {
        if (o == tune.LoopOrderRow) {
            expanded.LoopRow = orderStartRow;
        }
        const OrderRow& orderRow = tune.Order[o];
        int rowsOfThisOrderRow = 0;
        for (std::size_t c = 0; c < 3; ++c) {
            // Each channel begins at the order row's first row; its references then follow one
            // another, each with all its repeats.
            int row = orderStartRow;
            for (const PatternRef& ref : orderRow.Channels[c]) {
                const PatternDef& pattern = tune.Patterns[ref.Pattern];
                for (int repeat = 0; repeat < ref.Repeat; ++repeat) {
                    for (const PatternItem& item : pattern.Items) {
                        // A hold yields no event but still moves row on, so the note before it
                        // keeps sounding.
                        if (item.Kind != PatternItem::Hold) {
                            ChannelEvent event;
                            event.Kind =
                                item.Kind == PatternItem::Off ? EventKind::Off : EventKind::Note;
                            event.Row = row;
                            event.NoteNumber = item.NoteNumber + ref.Transpose;
                            // An instrument named in the order list replaces that of notes alone;
                            // triggers keep their own, though the transpose moves both.
                            event.Instrument = item.Kind == PatternItem::Note && ref.Instrument
                                                   ? *ref.Instrument
                                                   : item.Instrument;
                            event.ChordX = item.ChordX;
                            event.ChordY = item.ChordY;
                            event.Attenuation = item.Attenuation;
                            event.Line = item.Line;
                            if (event.Kind == EventKind::Note &&
                                (event.NoteNumber < LowestNote || event.NoteNumber > HighestNote)) {
                                // The error names the pattern's line when the note itself is too
                                // low, and the order row's when the transpose is the cause: C-1
                                // (12) moved by -2 gives 10, under LowestNote.
                                if (ref.Transpose == 0) {
                                    throw TuneError(item.Line, "the note is below B-0, the "
                                                               "lowest tone of the chip");
                                }
                                throw TuneError(orderRow.Line,
                                                "transposing pattern '" + pattern.Name +
                                                    "' takes a note out of B-0..B-8");
                            }
                            events[c].push_back(event);
                        }
                        row += item.Rows;
                    }
                }
            }
            // The last channel's length stands for all three, which holds because the parser
            // refuses order rows whose channels differ.
            rowsOfThisOrderRow = row - orderStartRow;
        }
        orderStartRow += rowsOfThisOrderRow;
    }
    expanded.TotalRows = orderStartRow;
    return expanded;
}

SequencedSong sequenceTune(const Tune& tune, const DrumTimers& drumTimers) {
    const ExpandedOrder expanded = expandOrder(tune);
    const auto& events = expanded.Events;
    const std::vector<std::size_t> starts = rowStartFrames(tune, expanded.TotalRows);

    SequencedSong song;
    song.Frames.resize(starts.back());
    song.LoopFrame = starts[static_cast<std::size_t>(expanded.LoopRow)];
    for (std::size_t c = 0; c < 3; ++c) {
        std::size_t next = 0;
        // Points into expanded, which is const and outlives these loops.
        const ChannelEvent* sounding = nullptr;
        std::size_t startFrame = 0;
        bool released = false;
        std::size_t releaseFrame = 0;
        for (std::size_t f = 0; f < song.Frames.size(); ++f) {
            // Row starts rise strictly with speeds of at least 1, and f visits every frame, so a
            // test for equality misses no event.
            while (next < events[c].size() &&
                   starts[static_cast<std::size_t>(events[c][next].Row)] == f) {
                const ChannelEvent& event = events[c][next++];
                if (event.Kind == EventKind::Note) {
                    sounding = &event;
                    startFrame = f;
                    released = false;
                } else if (sounding && !released) {
                    // The note stays in sounding so that its release can be rendered. A further
                    // note-off is ignored and the first release frame stands.
                    released = true;
                    releaseFrame = f;
                }
            }
            // Before its first note a channel keeps the default ChannelFrame.
            if (sounding) {
                SoundingNote note;
                note.Event = sounding;
                note.FramesSinceStart = static_cast<int>(f - startFrame);
                if (released) {
                    note.FramesSinceRelease = static_cast<int>(f - releaseFrame);
                }
                song.Frames[f][c] = renderVoice(tune, drumTimers, note);
            }
        }
    }
    return song;
}

} // namespace ymcompose
