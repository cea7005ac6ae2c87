// The property lines of "instrument" and "sample" blocks.
#pragma once

#include "tools/ymcompose/parse_util.h"
#include "tools/ymcompose/tune_model.h"

namespace ymcompose {

void parseInstrumentProperty(const SourceLine& line, InstrumentDef& instrument, const Tune& tune);
void parseSampleProperty(const SourceLine& line, SampleDef& sample);

// Checks what single properties cannot: e.g. a buzzer needs a note range the timer can follow.
void checkInstrument(const InstrumentDef& instrument);

} // namespace ymcompose
