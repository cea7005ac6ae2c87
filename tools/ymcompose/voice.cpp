/*
 * Turns one sounding note and its age in frames into what its channel asks of the chip for that
 * frame. renderVoice keeps no state between calls: envelopes, mix steps, chord and vibrato are all
 * worked out afresh from the frame counters, so frames can be rendered in any order. A digidrum
 * instrument takes a short path of its own. For the others the volume comes first, since a silent
 * frame needs no pitch; the pitch then sets both the tone period and the timer of a sid or buzzer
 * effect.
 */
#include "tools/ymcompose/voice.h"

#include "tools/ymcompose/tune_error.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ymcompose {

namespace {

// Chord arpeggio offsets cycle once per frame: 0, x, y (or 0, x when y is 0).
int chordOffset(const ChannelEvent& event, int frame) {
    // A zero ChordX means no chord, whatever ChordY holds. With both set, frame 5 gives step 5 % 3
    // = 2, so ChordY.
    if (event.ChordX == 0) {
        return 0;
    }
    const int steps = event.ChordY == 0 ? 2 : 3;
    const int step = frame % steps;
    return step == 0 ? 0 : (step == 1 ? event.ChordX : event.ChordY);
}

MixStep mixAt(const InstrumentDef& instrument, std::size_t t) {
    if (instrument.Mix.empty()) {
        return {};
    }
    if (t < instrument.Mix.size()) {
        return instrument.Mix[t];
    }
    // Without a loop the last step holds for the rest of the note.
    if (!instrument.MixLoopStart) {
        return instrument.Mix.back();
    }
    // Past the end, the steps from the loop start repeat. With 5 steps and start 2, t = 7 gives 2
    // + 5 % 3 = 4. The start must lie below the size, or the modulo divides by zero.
    const std::size_t start = *instrument.MixLoopStart;
    return instrument.Mix[start + (t - start) % (instrument.Mix.size() - start)];
}

double vibratoCents(const InstrumentDef& instrument, int t) {
    if (instrument.VibratoDepthCents == 0.0 || t < instrument.VibratoDelay) {
        return 0.0;
    }
    // Counted from the end of the delay, so the sine starts at 0 and the pitch does not jump. With
    // 8 frames a cycle, the second frame after the delay is a quarter cycle: full depth.
    const double cycle = static_cast<double>(t - instrument.VibratoDelay) /
                         static_cast<double>(instrument.VibratoCycleFrames);
    return instrument.VibratoDepthCents * std::sin(2.0 * std::numbers::pi * cycle);
}

// Stops with the tune's source line when no timer setting exists for the rate, so the tune's
// writer can find the note.
TimerSetting effectTimer(double eventsPerSecond, int line, const char* what) {
    const auto timer = timerFor(eventsPerSecond);
    if (!timer) {
        throw TuneError(line, std::string(what) + ": the note is out of the effect timer's range");
    }
    return *timer;
}

} // namespace

ChannelFrame renderVoice(const Tune& tune, const DrumTimers& drumTimers, const SoundingNote& note) {
    const ChannelEvent& event = *note.Event;
    const InstrumentDef& instrument = tune.Instruments[event.Instrument];
    const int t = note.FramesSinceStart;
    const auto ut = static_cast<std::size_t>(t);
    ChannelFrame frame;
    frame.Line = event.Line;

    // Volume, release and attenuation play no part for a drum. The sample number must be a valid
    // index into drumTimers.
    if (instrument.Sample) {
        // A digidrum plays on by itself; the frames after its start stay silent so that the
        // channel's tone and noise remain off until it has finished.
        if (t == 0) {
            frame.Effect = ChannelEffect::DrumStart;
            frame.Drum = static_cast<std::uint8_t>(*instrument.Sample);
            frame.Timer = drumTimers[*instrument.Sample];
        }
        return frame;
    }

    // A release is read on its own clock, from the release frame; the arpeggio, mix and noise stay
    // on the clock from the note's start.
    const double level =
        note.FramesSinceRelease
            ? instrument.Release.at(static_cast<std::size_t>(*note.FramesSinceRelease), 0.0)
            : instrument.Volume.at(ut, 15.0);
    // Rounded before the attenuation: 12.6 with attenuation 4 gives 13 - 4 = 9. The cap of 15
    // comes only after it.
    const int volume = std::max(0, static_cast<int>(std::lround(level)) - event.Attenuation);
    // Leaving here also keeps a silent sid or buzzer frame free of effects and of timer range
    // errors.
    if (volume == 0) {
        return frame;
    }

    // Everything is summed in semitones, hence cents / 100: note 60, arpeggio 12, chord 4 and 50
    // cents make 76.5.
    const double semitone = event.NoteNumber + instrument.Arp.at(ut, 0.0) + chordOffset(event, t) +
                            vibratoCents(instrument, t) / 100.0;
    const double frequency = noteFrequency(semitone);
    const MixStep mix = mixAt(instrument, ut);
    frame.Period = tonePeriod(frequency);
    frame.Volume = static_cast<std::uint8_t>(std::min(volume, 15));
    frame.Tone = mix.Tone;
    frame.Noise = mix.Noise;
    frame.NoisePeriod = static_cast<std::uint8_t>(std::lround(instrument.Noise.at(ut, 1.0)));

    if (instrument.Effect == EffectKind::Sid) {
        // The effect toggles the level at every timer event: two events make one cycle.
        const double squareHz = frequency * std::pow(2.0, instrument.SidDetuneCents / 1200.0);
        frame.Effect = ChannelEffect::Sid;
        frame.Timer = effectTimer(2.0 * squareHz, event.Line, "sid");
    } else if (instrument.Effect == EffectKind::Buzzer) {
        // The envelope restarts once per cycle of the note; its own cycle, a share of the
        // note's period, sets the timbre.
        frame.Effect = ChannelEffect::Buzzer;
        frame.Timer = effectTimer(frequency, event.Line, "buzzer");
        frame.EnvShape = static_cast<std::uint8_t>(instrument.BuzzerShape);
        const int shape = instrument.BuzzerShape;
        // Shapes 10 and 14 go up and down, two ramps of 32 steps, before they repeat; the other
        // shapes are counted as one ramp.
        const double stepsPerCycle = (shape == 10 || shape == 14) ? 64.0 : 32.0;
        const double ratio = instrument.EnvRatio.at(ut, 100.0) / 100.0;
        // Ticks in one note cycle, scaled by the ratio and shared among the steps: 6400 ticks at
        // 50 percent give 100 for 32 steps, 50 for 64.
        const double envPeriod = std::nearbyint(TicksPerSecond / frequency * ratio / stepsPerCycle);
        // Clamped before the cast, since the period must fit 16 bits and not be 0.
        frame.EnvPeriod = static_cast<std::uint16_t>(std::clamp(envPeriod, 1.0, 65535.0));
    }
    return frame;
}

} // namespace ymcompose
