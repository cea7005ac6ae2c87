#include "tools/ymcompose/note_table.h"

#include <cmath>

#include "formats/YmEffectFrame.h"

namespace ymcompose {

namespace {

// Semitone offsets of the note letters within an octave.
int letterOffset(char letter) {
    switch (letter) {
    case 'C':
        return 0;
    case 'D':
        return 2;
    case 'E':
        return 4;
    case 'F':
        return 5;
    case 'G':
        return 7;
    case 'A':
        return 9;
    case 'B':
        return 11;
    default:
        return -1;
    }
}

} // namespace

std::optional<int> parseNoteName(std::string_view text) {
    if (text.size() != 3) {
        return std::nullopt;
    }
    const int base = letterOffset(text[0]);
    if (base < 0 || (text[1] != '-' && text[1] != '#') || text[2] < '0' || text[2] > '8') {
        return std::nullopt;
    }
    // E#/B# would name the next letter's note: refuse them so a typo does not pass silently.
    if (text[1] == '#' && (text[0] == 'E' || text[0] == 'B')) {
        return std::nullopt;
    }
    return (text[2] - '0') * 12 + base + (text[1] == '#' ? 1 : 0);
}

double noteFrequency(double semitone) {
    return 440.0 * std::pow(2.0, (semitone - 57.0) / 12.0);
}

std::uint16_t tonePeriod(double frequencyHz) {
    const double period = std::nearbyint(TicksPerSecond / (2.0 * frequencyHz));
    if (period < 1.0) {
        return 1;
    }
    if (period > MaxTonePeriod) {
        return MaxTonePeriod;
    }
    return static_cast<std::uint16_t>(period);
}

std::optional<TimerSetting> timerFor(double eventsPerSecond) {
    if (!(eventsPerSecond > 0.0)) {
        return std::nullopt;
    }
    const double wantedClocks = TimerClockHz / eventsPerSecond;
    std::optional<TimerSetting> best;
    double bestError = 0.0;
    // Code 0 switches a timer off.
    for (std::size_t code = 1; code < kvadron::PrescalerDivisors.size(); ++code) {
        const double divisor = kvadron::PrescalerDivisors[code];
        const double count = std::nearbyint(wantedClocks / divisor);
        if (count < 1.0 || count > 255.0) {
            continue;
        }
        const double error = std::fabs(count * divisor - wantedClocks);
        // Small divisors come first, so on a tie the finer setting stays.
        if (!best || error < bestError) {
            bestError = error;
            best = TimerSetting{static_cast<std::uint8_t>(code), static_cast<std::uint8_t>(count),
                                TimerClockHz / (count * divisor)};
        }
    }
    return best;
}

} // namespace ymcompose
