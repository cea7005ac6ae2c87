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
    std::vector<double> Values;
    std::optional<std::size_t> LoopStart;

    bool empty() const { return Values.empty(); }
    // The value at frame t of a note; fallback when the sequence is empty.
    double at(std::size_t t, double fallback) const;
};

enum class SampleModel { Kick, Snare };

// A drum sound that the compiler synthesises into 8-bit unsigned samples.
struct SampleDef {
    std::string Name;
    SampleModel Model = SampleModel::Kick;
    double LengthMs = 120.0;
    double SweepFromHz = 160.0;
    double SweepToHz = 50.0;
    double NoisePercent = 0.0;
    double LevelPercent = 100.0;
    double RateHz = 10000.0;
    int Line = 0;
};

// Channel routing per frame: tone, noise, both or neither.
struct MixStep {
    bool Tone = true;
    bool Noise = false;
};

enum class EffectKind { None, Sid, Buzzer };

struct InstrumentDef {
    std::string Name;
    FrameSequence Volume;   // levels 0..15
    FrameSequence Release;  // levels after a note-off
    FrameSequence Arp;      // semitones
    FrameSequence Noise;    // noise period 0..31
    FrameSequence EnvRatio; // buzzer: envelope cycle in percent of the note's period
    std::vector<MixStep> Mix;
    std::optional<std::size_t> MixLoopStart;
    int VibratoDelay = 0;
    double VibratoDepthCents = 0.0;
    int VibratoCycleFrames = 0;
    EffectKind Effect = EffectKind::None;
    double SidDetuneCents = 0.0;
    int BuzzerShape = 8;
    std::optional<std::size_t> Sample; // index into Tune::samples: a digidrum instrument
    int DefaultNote = 48;              // C-4, for triggers by bare name
    int Line = 0;
};

enum class EventKind { Note, Off };

// One event of a channel after the order list is expanded, in rows from the song start.
struct ChannelEvent {
    EventKind Kind = EventKind::Note;
    int Row = 0;
    int NoteNumber = 0; // semitone number: C-0 = 0, A-4 = 57
    std::size_t Instrument = 0;
    int ChordX = 0; // arpeggio chord offsets in semitones, 0 = none
    int ChordY = 0;
    int Attenuation = 0;
    int Line = 0;
};

// A pattern token already resolved to its meaning; lengths in rows.
struct PatternItem {
    enum Kind { Note, Trigger, Off, Hold } Kind = Note;
    int NoteNumber = 0;
    std::size_t Instrument = 0; // Trigger: the instrument; Note: the current one
    int ChordX = 0;
    int ChordY = 0;
    int Attenuation = 0;
    int Rows = 1;
    int Line = 0;
};

struct PatternDef {
    std::string Name;
    std::vector<PatternItem> Items;
    int Rows = 0;
    int Line = 0;
};

struct PatternRef {
    std::size_t Pattern = 0;
    int Transpose = 0;
    int Repeat = 1;
    std::optional<std::size_t> Instrument; // replaces the instrument of the pattern's notes
};

struct OrderRow {
    std::vector<PatternRef> Channels[3];
    int Line = 0;
};

enum class YmKind { Ym5, Ym6 };

struct Tune {
    std::string Title;
    std::string Author;
    std::string Comment;
    YmKind Kind = YmKind::Ym6;
    std::vector<int> Speed{6}; // frames per row, cycled row by row (a groove)
    int BarRows = 16;
    std::vector<SampleDef> Samples;
    std::vector<InstrumentDef> Instruments;
    std::vector<PatternDef> Patterns;
    std::vector<OrderRow> Order;
    std::size_t LoopOrderRow = 0; // order row at which the song loops
};

} // namespace ymcompose
