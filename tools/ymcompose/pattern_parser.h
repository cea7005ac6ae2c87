// The token lines of a "pattern" block: notes, triggers, rests, holds and the settings that
// apply to the tokens after them.
#pragma once

#include "tools/ymcompose/parse_util.h"
#include "tools/ymcompose/tune_model.h"

#include <optional>

namespace ymcompose {

class PatternBuilder {
public:
    PatternBuilder(const Tune& tune, PatternDef& pattern, int defaultRows)
        : ParsedTune(tune), Pattern(pattern), DefaultRows(defaultRows) {}

    void addLine(const SourceLine& line);

private:
    void addToken(const std::string& token, int line);
    std::optional<std::size_t> findInstrument(const std::string& name) const;

    const Tune& ParsedTune;
    PatternDef& Pattern;
    int DefaultRows;
    std::optional<std::size_t> Instrument;
    int Attenuation = 0;
};

} // namespace ymcompose
