/*
 * Interprets the property lines inside instrument and sample blocks, one line per call, writing
 * into a definition that the caller owns. The first word picks the property and the rest are its
 * values, checked against fixed ranges as they are read. Unknown keys and bad values throw
 * TuneError with the line number. Rules that span several lines are left to checkInstrument, which
 * needs the finished instrument.
 */
#include "tools/ymcompose/instrument_parser.h"

#include "tools/ymcompose/note_table.h"
#include "tools/ymcompose/tune_error.h"

namespace ymcompose {

namespace {

// The pair is tone first, then noise; "-" is a real step with both off, not a gap.
MixStep parseMixStep(const std::string& word, int line) {
    if (word == "t") {
        return {true, false};
    }
    if (word == "n") {
        return {false, true};
    }
    if (word == "tn") {
        return {true, true};
    }
    if (word == "-") {
        return {false, false};
    }
    throw TuneError(line, "mix: '" + word + "' is none of t, n, tn, -");
}

// Starts from an empty list, so a second mix line replaces the first instead of extending it.
void parseMix(const SourceLine& line, InstrumentDef& instrument) {
    instrument.Mix.clear();
    instrument.MixLoopStart.reset();
    for (std::size_t i = 1; i < line.Words.size(); ++i) {
        if (line.Words[i] == "|") {
            if (instrument.MixLoopStart) {
                throw TuneError(line.Number, "mix: only one '|' loop mark is allowed");
            }
            // The mark is no step itself; it records the index of the step that follows. "mix tn t
            // | n" stores three steps with the loop start at 2, and a leading mark gives 0, which
            // loops the whole list.
            instrument.MixLoopStart = instrument.Mix.size();
            continue;
        }
        instrument.Mix.push_back(parseMixStep(line.Words[i], line.Number));
    }
    // A mark at the very end, as in "mix t |", would start the loop at index 1 of a one-step list,
    // past its end, so it is refused like an empty list.
    if (instrument.Mix.empty() ||
        (instrument.MixLoopStart && *instrument.MixLoopStart == instrument.Mix.size())) {
        throw TuneError(line.Number, "mix: no steps");
    }
}

} // namespace

// The line must hold at least one word, since front() is read unchecked. The tune is needed only
// to look up samples by name.
void parseInstrumentProperty(const SourceLine& line, InstrumentDef& instrument, const Tune& tune) {
    const std::string& key = line.Words.front();
    const int n = line.Number;
    if (key == "volume") {
        instrument.Volume = parseSequence(line.Words, 1, n, 0, 15, "volume");
    } else if (key == "release") {
        instrument.Release = parseSequence(line.Words, 1, n, 0, 15, "release");
    } else if (key == "arp") {
        instrument.Arp = parseSequence(line.Words, 1, n, -48, 48, "arp");
    } else if (key == "noise") {
        instrument.Noise = parseSequence(line.Words, 1, n, 0, 31, "noise");
    } else if (key == "envratio") {
        instrument.EnvRatio = parseSequence(line.Words, 1, n, 1, 1000, "envratio");
    } else if (key == "mix") {
        parseMix(line, instrument);
    } else if (key == "vibrato") {
        // The word count is checked before words 1 to 3 are indexed.
        expectArgs(line, 3);
        instrument.VibratoDelay = parseInt(line.Words[1], n, 0, 10000, "vibrato delay");
        instrument.VibratoDepthCents = parseNumber(line.Words[2], n, 0, 1200, "vibrato depth");
        instrument.VibratoCycleFrames = parseInt(line.Words[3], n, 2, 1000, "vibrato cycle");
    } else if (key == "sid") {
        expectArgs(line, 1);
        // Sid and buzzer share the Effect field, so the later line decides which one plays.
        instrument.Effect = EffectKind::Sid;
        instrument.SidDetuneCents = parseNumber(line.Words[1], n, -2400, 2400, "sid detune");
    } else if (key == "buzzer") {
        expectArgs(line, 1);
        instrument.Effect = EffectKind::Buzzer;
        instrument.BuzzerShape = parseInt(line.Words[1], n, 0, 15, "buzzer shape");
    } else if (key == "digidrum") {
        expectArgs(line, 1);
        // The sample must already be in the tune when this line is read. Its index is stored, not
        // a pointer, so it survives growth of the list; if two samples share a name, the first is
        // taken.
        for (std::size_t i = 0; i < tune.Samples.size(); ++i) {
            if (tune.Samples[i].Name == line.Words[1]) {
                instrument.Sample = i;
                return;
            }
        }
        throw TuneError(n, "unknown sample '" + line.Words[1] + "'");
    } else if (key == "note") {
        expectArgs(line, 1);
        const auto note = parseNoteName(line.Words[1]);
        if (!note) {
            throw TuneError(n, "'" + line.Words[1] + "' is not a note like C-4 or F#3");
        }
        instrument.DefaultNote = *note;
    } else {
        throw TuneError(n, "unknown instrument property '" + key + "'");
    }
}

// The digidrum and effect lines may come in either order, so the clash can be judged only once all
// properties are in.
void checkInstrument(const InstrumentDef& instrument) {
    if (instrument.Sample && instrument.Effect != EffectKind::None) {
        throw TuneError(instrument.Line, "instrument '" + instrument.Name +
                                             "' plays a digidrum and cannot have a timer effect");
    }
}

// Each property is set on its own, and those without a line keep the values the caller passed in.
void parseSampleProperty(const SourceLine& line, SampleDef& sample) {
    const std::string& key = line.Words.front();
    const int n = line.Number;
    if (key == "model") {
        expectArgs(line, 1);
        if (line.Words[1] == "kick") {
            sample.Model = SampleModel::Kick;
        } else if (line.Words[1] == "snare") {
            sample.Model = SampleModel::Snare;
        } else {
            throw TuneError(n, "model: '" + line.Words[1] + "' is neither kick nor snare");
        }
    } else if (key == "length") {
        expectArgs(line, 1);
        // The lower bound matters beyond taste: synthesiseDrum divides by the length and by decay
        // times derived from it, so zero must not get through.
        sample.LengthMs = parseNumber(line.Words[1], n, 5, 1000, "length");
    } else if (key == "sweep") {
        expectArgs(line, 2);
        sample.SweepFromHz = parseNumber(line.Words[1], n, 10, 5000, "sweep start");
        sample.SweepToHz = parseNumber(line.Words[2], n, 10, 5000, "sweep end");
    } else if (key == "noise") {
        expectArgs(line, 1);
        // At 100 the body of the drum vanishes and only the rattle is left; at 0 it is the
        // reverse.
        sample.NoisePercent = parseNumber(line.Words[1], n, 0, 100, "noise");
    } else if (key == "level") {
        expectArgs(line, 1);
        sample.LevelPercent = parseNumber(line.Words[1], n, 1, 100, "level");
    } else if (key == "rate") {
        expectArgs(line, 1);
        // This is only the requested rate. compileTune looks up a timer setting for it and can
        // still reject the sample.
        sample.RateHz = parseNumber(line.Words[1], n, 2000, 25000, "rate");
    } else {
        throw TuneError(n, "unknown sample property '" + key + "'");
    }
}

} // namespace ymcompose
