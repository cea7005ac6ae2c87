#include "tools/ymcompose/drum_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ymcompose {

namespace {

// A fixed-seed generator, so that a tune compiles to the same bytes every time.
class NoiseSource {
public:
    double next() {
        State ^= State << 13;
        State ^= State >> 17;
        State ^= State << 5;
        return static_cast<double>(State & 0xFFFFu) / 65535.0;
    }

private:
    std::uint32_t State = 0x2545F491u;
};

} // namespace

std::vector<std::uint8_t> synthesiseDrum(const SampleDef& sample, double sampleRateHz) {
    const double seconds = sample.LengthMs / 1000.0;
    const auto count = static_cast<std::size_t>(std::lround(seconds * sampleRateHz));
    const double noiseShare = sample.NoisePercent / 100.0;
    const double level = sample.LevelPercent / 100.0;
    // A kick is mostly its falling body; a snare's body fades fast under the rattle.
    const bool kick = sample.Model == SampleModel::Kick;
    const double bodyDecay = seconds * (kick ? 0.35 : 0.18);
    const double noiseDecay = seconds * (kick ? 0.06 : 0.30);
    const double sweepTime = seconds * (kick ? 0.22 : 0.30);

    NoiseSource noise;
    std::vector<std::uint8_t> bytes(count);
    double phase = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / sampleRateHz;
        const double frequency =
            sample.SweepToHz + (sample.SweepFromHz - sample.SweepToHz) * std::exp(-t / sweepTime);
        // Fades to exactly zero at the end, so the level the drum leaves behind is silence.
        const double tail = 1.0 - t / seconds;
        // (1 - cos) / 2 starts at 0 and stays within 0..1: no click at the start.
        const double body = (1.0 - std::cos(phase)) / 2.0 * std::exp(-t / bodyDecay);
        const double rattle = noise.next() * std::exp(-t / noiseDecay);
        const double value = ((1.0 - noiseShare) * body + noiseShare * rattle) * tail * level;
        bytes[i] = static_cast<std::uint8_t>(std::clamp(std::lround(value * 255.0), 0L, 255L));
        phase += 2.0 * std::numbers::pi * frequency / sampleRateHz;
    }
    return bytes;
}

} // namespace ymcompose
