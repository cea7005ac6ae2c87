// The parsed form of a tune source: header texts, digidrum samples, instruments, patterns and
// the order list. The parser fills it; the sequencer turns it into chip frames.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ymcompose {

// A per-frame value list such as "15 13 11 | 10 9": the values before the bar play once, the
// part after it repeats; without a bar the last value holds.
struct FrameSequence {
    std::vector<double> values;
    std::optional<std::size_t> loopStart;

    bool empty() const { return values.empty(); }
    // The value at frame t of a note; fallback when the sequence is empty.
    double at(std::size_t t, double fallback) const;
};

enum class SampleModel { Kick, Snare };

// A drum sound that the compiler synthesises into 8-bit unsigned samples.
struct SampleDef {
    std::string name;
    SampleModel model = SampleModel::Kick;
    double lengthMs = 120.0;
    double sweepFromHz = 160.0;
    double sweepToHz = 50.0;
    double noisePercent = 0.0;
    double levelPercent = 100.0;
    double rateHz = 10000.0;
    int line = 0;
};

// Channel routing per frame: tone, noise, both or neither.
struct MixStep {
    bool tone = true;
    bool noise = false;
};

enum class EffectKind { None, Sid, Buzzer };

struct InstrumentDef {
    std::string name;
    FrameSequence volume;   // levels 0..15
    FrameSequence release;  // levels after a note-off
    FrameSequence arp;      // semitones
    FrameSequence noise;    // noise period 0..31
    FrameSequence envRatio; // buzzer: envelope cycle in percent of the note's period
    std::vector<MixStep> mix;
    std::optional<std::size_t> mixLoopStart;
    int vibratoDelay = 0;
    double vibratoDepthCents = 0.0;
    int vibratoCycleFrames = 0;
    EffectKind effect = EffectKind::None;
    double sidDetuneCents = 0.0;
    int buzzerShape = 8;
    std::optional<std::size_t> sample; // index into Tune::samples: a digidrum instrument
    int defaultNote = 48;              // C-4, for triggers by bare name
    int line = 0;
};

enum class EventKind { Note, Off };

// One event of a channel after the order list is expanded, in rows from the song start.
struct ChannelEvent {
    EventKind kind = EventKind::Note;
    int row = 0;
    int note = 0; // semitone number: C-0 = 0, A-4 = 57
    std::size_t instrument = 0;
    int chordX = 0; // arpeggio chord offsets in semitones, 0 = none
    int chordY = 0;
    int attenuation = 0;
    int line = 0;
};

// A pattern token already resolved to its meaning; lengths in rows.
struct PatternItem {
    enum Kind { Note, Trigger, Off, Hold } kind = Note;
    int note = 0;
    std::size_t instrument = 0; // Trigger: the instrument; Note: the current one
    int chordX = 0;
    int chordY = 0;
    int attenuation = 0;
    int rows = 1;
    int line = 0;
};

struct PatternDef {
    std::string name;
    std::vector<PatternItem> items;
    int rows = 0;
    int line = 0;
};

struct PatternRef {
    std::size_t pattern = 0;
    int transpose = 0;
    int repeat = 1;
    std::optional<std::size_t> instrument; // replaces the instrument of the pattern's notes
};

struct OrderRow {
    std::vector<PatternRef> channels[3];
    int line = 0;
};

enum class YmKind { Ym5, Ym6 };

struct Tune {
    std::string title;
    std::string author;
    std::string comment;
    YmKind kind = YmKind::Ym6;
    std::vector<int> speed{6}; // frames per row, cycled row by row (a groove)
    int barRows = 16;
    std::vector<SampleDef> samples;
    std::vector<InstrumentDef> instruments;
    std::vector<PatternDef> patterns;
    std::vector<OrderRow> order;
    std::size_t loopOrderRow = 0; // order row at which the song loops
};

} // namespace ymcompose
