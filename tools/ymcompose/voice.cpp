#include "tools/ymcompose/voice.h"

#include "tools/ymcompose/tune_error.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ymcompose {

namespace {

// Chord arpeggio offsets cycle once per frame: 0, x, y (or 0, x when y is 0).
int chordOffset(const ChannelEvent& event, int frame) {
    if (event.chordX == 0) {
        return 0;
    }
    const int steps = event.chordY == 0 ? 2 : 3;
    const int step = frame % steps;
    return step == 0 ? 0 : (step == 1 ? event.chordX : event.chordY);
}

MixStep mixAt(const InstrumentDef& instrument, std::size_t t) {
    if (instrument.mix.empty()) {
        return {};
    }
    if (t < instrument.mix.size()) {
        return instrument.mix[t];
    }
    if (!instrument.mixLoopStart) {
        return instrument.mix.back();
    }
    const std::size_t start = *instrument.mixLoopStart;
    return instrument.mix[start + (t - start) % (instrument.mix.size() - start)];
}

double vibratoCents(const InstrumentDef& instrument, int t) {
    if (instrument.vibratoDepthCents == 0.0 || t < instrument.vibratoDelay) {
        return 0.0;
    }
    const double cycle = static_cast<double>(t - instrument.vibratoDelay) /
                         static_cast<double>(instrument.vibratoCycleFrames);
    return instrument.vibratoDepthCents * std::sin(2.0 * std::numbers::pi * cycle);
}

TimerSetting effectTimer(double eventsPerSecond, int line, const char* what) {
    const auto timer = timerFor(eventsPerSecond);
    if (!timer) {
        throw TuneError(line, std::string(what) + ": the note is out of the effect timer's range");
    }
    return *timer;
}

} // namespace

ChannelFrame renderVoice(const Tune& tune, const DrumTimers& drumTimers, const SoundingNote& note) {
    const ChannelEvent& event = *note.event;
    const InstrumentDef& instrument = tune.instruments[event.instrument];
    const int t = note.framesSinceStart;
    const auto ut = static_cast<std::size_t>(t);
    ChannelFrame frame;
    frame.line = event.line;

    if (instrument.sample) {
        // A digidrum plays on by itself; the frames after its start stay silent so that the
        // channel's tone and noise remain off until it has finished.
        if (t == 0) {
            frame.effect = ChannelEffect::DrumStart;
            frame.drum = static_cast<std::uint8_t>(*instrument.sample);
            frame.timer = drumTimers[*instrument.sample];
        }
        return frame;
    }

    const double level =
        note.framesSinceRelease
            ? instrument.release.at(static_cast<std::size_t>(*note.framesSinceRelease), 0.0)
            : instrument.volume.at(ut, 15.0);
    const int volume = std::max(0, static_cast<int>(std::lround(level)) - event.attenuation);
    if (volume == 0) {
        return frame;
    }

    const double semitone = event.note + instrument.arp.at(ut, 0.0) + chordOffset(event, t) +
                            vibratoCents(instrument, t) / 100.0;
    const double frequency = noteFrequency(semitone);
    const MixStep mix = mixAt(instrument, ut);
    frame.period = tonePeriod(frequency);
    frame.volume = static_cast<std::uint8_t>(std::min(volume, 15));
    frame.tone = mix.tone;
    frame.noise = mix.noise;
    frame.noisePeriod = static_cast<std::uint8_t>(std::lround(instrument.noise.at(ut, 1.0)));

    if (instrument.effect == EffectKind::Sid) {
        // The effect toggles the level at every timer event: two events make one cycle.
        const double squareHz = frequency * std::pow(2.0, instrument.sidDetuneCents / 1200.0);
        frame.effect = ChannelEffect::Sid;
        frame.timer = effectTimer(2.0 * squareHz, event.line, "sid");
    } else if (instrument.effect == EffectKind::Buzzer) {
        // The envelope restarts once per cycle of the note; its own cycle, a share of the
        // note's period, sets the timbre.
        frame.effect = ChannelEffect::Buzzer;
        frame.timer = effectTimer(frequency, event.line, "buzzer");
        frame.envShape = static_cast<std::uint8_t>(instrument.buzzerShape);
        const int shape = instrument.buzzerShape;
        const double stepsPerCycle = (shape == 10 || shape == 14) ? 64.0 : 32.0;
        const double ratio = instrument.envRatio.at(ut, 100.0) / 100.0;
        const double envPeriod =
            std::nearbyint(kTicksPerSecond / frequency * ratio / stepsPerCycle);
        frame.envPeriod = static_cast<std::uint16_t>(std::clamp(envPeriod, 1.0, 65535.0));
    }
    return frame;
}

} // namespace ymcompose
