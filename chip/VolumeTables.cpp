#include "chip/VolumeTables.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kvadron {

namespace {

bool isStereo(const LevelSettings& settings) {
    return settings.Channels == 2;
}

// Mono folds each channel's right share into its left one.
std::int32_t effectiveLeftPan(const LevelSettings& settings, int channel) {
    const std::int32_t left = settings.Pans[2 * channel];
    return isStereo(settings) ? left : left + settings.Pans[2 * channel + 1];
}

} // namespace

std::int64_t roundHalfEven(double value) {
    // nearbyint follows the current rounding mode, which is round-to-nearest-even by default
    // and is never changed by the program.
    return static_cast<std::int64_t>(std::nearbyint(value));
}

std::int32_t levelScale(const LevelSettings& settings) {
    const auto& pans = settings.Pans;
    const std::int32_t sumLeft = pans[0] + pans[2] + pans[4];
    const std::int32_t sumRight = pans[1] + pans[3] + pans[5];
    std::int32_t divisor = isStereo(settings) ? std::max(sumLeft, sumRight) : sumLeft + sumRight;
    if (divisor == 0) {
        divisor = 1;
    }
    const std::int32_t peak = settings.BitsPerSample == 8 ? 127 : 32767;
    return peak * 255 / divisor;
}

void buildLevelTables(const LevelSettings& settings, LevelTable& left, LevelTable& right) {
    const double scale = levelScale(settings);
    const auto level = [scale](std::int32_t pan, std::uint16_t volume) {
        const auto share = static_cast<double>(roundHalfEven(pan / 255.0 * volume));
        return static_cast<std::int32_t>(roundHalfEven(share / 65535.0 * scale));
    };
    for (int step = 0; step < LevelSteps; ++step) {
        for (int c = 0; c < ChipChannels; ++c) {
            left[c][step] = level(effectiveLeftPan(settings, c), VolumeTable[step]);
            right[c][step] = level(settings.Pans[2 * c + 1], VolumeTable[step]);
        }
    }

    // Master volume as an exponent: 2^(v/max) - 1 is 1 at full volume and 0 at silence.
    if (settings.MasterVolumeMax == 0) {
        return; // no ratio to take; keep the tables at full volume rather than divide by 0
    }
    const double gain =
        std::exp(std::numbers::ln2 * settings.MasterVolume / settings.MasterVolumeMax) - 1.0;
    for (LevelTable* table : {&left, &right}) {
        for (auto& channel : *table) {
            for (auto& entry : channel) {
                entry = static_cast<std::int32_t>(roundHalfEven(entry * gain));
            }
        }
    }
}

} // namespace kvadron
