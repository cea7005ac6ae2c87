#include "tools/ymcompose/instrument_parser.h"

#include "tools/ymcompose/note_table.h"
#include "tools/ymcompose/tune_error.h"

namespace ymcompose {

namespace {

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

void parseMix(const SourceLine& line, InstrumentDef& instrument) {
    instrument.mix.clear();
    instrument.mixLoopStart.reset();
    for (std::size_t i = 1; i < line.words.size(); ++i) {
        if (line.words[i] == "|") {
            if (instrument.mixLoopStart) {
                throw TuneError(line.number, "mix: only one '|' loop mark is allowed");
            }
            instrument.mixLoopStart = instrument.mix.size();
            continue;
        }
        instrument.mix.push_back(parseMixStep(line.words[i], line.number));
    }
    if (instrument.mix.empty() ||
        (instrument.mixLoopStart && *instrument.mixLoopStart == instrument.mix.size())) {
        throw TuneError(line.number, "mix: no steps");
    }
}

} // namespace

void parseInstrumentProperty(const SourceLine& line, InstrumentDef& instrument, const Tune& tune) {
    const std::string& key = line.words.front();
    const int n = line.number;
    if (key == "volume") {
        instrument.volume = parseSequence(line.words, 1, n, 0, 15, "volume");
    } else if (key == "release") {
        instrument.release = parseSequence(line.words, 1, n, 0, 15, "release");
    } else if (key == "arp") {
        instrument.arp = parseSequence(line.words, 1, n, -48, 48, "arp");
    } else if (key == "noise") {
        instrument.noise = parseSequence(line.words, 1, n, 0, 31, "noise");
    } else if (key == "envratio") {
        instrument.envRatio = parseSequence(line.words, 1, n, 1, 1000, "envratio");
    } else if (key == "mix") {
        parseMix(line, instrument);
    } else if (key == "vibrato") {
        expectArgs(line, 3);
        instrument.vibratoDelay = parseInt(line.words[1], n, 0, 10000, "vibrato delay");
        instrument.vibratoDepthCents = parseNumber(line.words[2], n, 0, 1200, "vibrato depth");
        instrument.vibratoCycleFrames = parseInt(line.words[3], n, 2, 1000, "vibrato cycle");
    } else if (key == "sid") {
        expectArgs(line, 1);
        instrument.effect = EffectKind::Sid;
        instrument.sidDetuneCents = parseNumber(line.words[1], n, -2400, 2400, "sid detune");
    } else if (key == "buzzer") {
        expectArgs(line, 1);
        instrument.effect = EffectKind::Buzzer;
        instrument.buzzerShape = parseInt(line.words[1], n, 0, 15, "buzzer shape");
    } else if (key == "digidrum") {
        expectArgs(line, 1);
        for (std::size_t i = 0; i < tune.samples.size(); ++i) {
            if (tune.samples[i].name == line.words[1]) {
                instrument.sample = i;
                return;
            }
        }
        throw TuneError(n, "unknown sample '" + line.words[1] + "'");
    } else if (key == "note") {
        expectArgs(line, 1);
        const auto note = parseNoteName(line.words[1]);
        if (!note) {
            throw TuneError(n, "'" + line.words[1] + "' is not a note like C-4 or F#3");
        }
        instrument.defaultNote = *note;
    } else {
        throw TuneError(n, "unknown instrument property '" + key + "'");
    }
}

void checkInstrument(const InstrumentDef& instrument) {
    if (instrument.sample && instrument.effect != EffectKind::None) {
        throw TuneError(instrument.line, "instrument '" + instrument.name +
                                             "' plays a digidrum and cannot have a timer effect");
    }
}

void parseSampleProperty(const SourceLine& line, SampleDef& sample) {
    const std::string& key = line.words.front();
    const int n = line.number;
    if (key == "model") {
        expectArgs(line, 1);
        if (line.words[1] == "kick") {
            sample.model = SampleModel::Kick;
        } else if (line.words[1] == "snare") {
            sample.model = SampleModel::Snare;
        } else {
            throw TuneError(n, "model: '" + line.words[1] + "' is neither kick nor snare");
        }
    } else if (key == "length") {
        expectArgs(line, 1);
        sample.lengthMs = parseNumber(line.words[1], n, 5, 1000, "length");
    } else if (key == "sweep") {
        expectArgs(line, 2);
        sample.sweepFromHz = parseNumber(line.words[1], n, 10, 5000, "sweep start");
        sample.sweepToHz = parseNumber(line.words[2], n, 10, 5000, "sweep end");
    } else if (key == "noise") {
        expectArgs(line, 1);
        sample.noisePercent = parseNumber(line.words[1], n, 0, 100, "noise");
    } else if (key == "level") {
        expectArgs(line, 1);
        sample.levelPercent = parseNumber(line.words[1], n, 1, 100, "level");
    } else if (key == "rate") {
        expectArgs(line, 1);
        sample.rateHz = parseNumber(line.words[1], n, 2000, 25000, "rate");
    } else {
        throw TuneError(n, "unknown sample property '" + key + "'");
    }
}

} // namespace ymcompose
