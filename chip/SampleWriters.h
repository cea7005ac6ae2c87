#pragma once

#include <cstdint>

#include "chip/ChipState.h"
#include "chip/SampleAverage.h"

namespace kvadron {

// The eight writers, one per (time unit, channels, sample size). Each produces units (ticks
// with oversampling, output samples without) until FramePos reaches the whole part of
// FrameLen or the buffer at OutPtr holds OutCapacity values; in the second case MidFrame tells
// whether the run is unfinished. With oversampling every output sample is the truncated average
// of the mix over its ticks.
void WriteOvsStereo16(ChipState& chip);
void WriteOvsStereo8(ChipState& chip);
void WriteOvsMono16(ChipState& chip);
void WriteOvsMono8(ChipState& chip);
// Without oversampling: one unit is one output sample, made by ChipAdvance.
void WriteStereo16(ChipState& chip);
void WriteStereo8(ChipState& chip);
void WriteMono16(ChipState& chip);
void WriteMono8(ChipState& chip);

// How the oversampling writers get through the ticks. Spans jumps from one generator event to
// the next and gives, bit for bit, the output of TickByTick, which runs ChipTick and a mixer on
// every tick. The writers without oversampling are the same in both.
enum class WriterPath : std::uint8_t { Spans, TickByTick };

SampleWriter selectWriter(std::uint8_t oversampling, bool stereo, std::uint8_t bitsPerSample,
                          WriterPath path = WriterPath::Spans);

} // namespace kvadron
