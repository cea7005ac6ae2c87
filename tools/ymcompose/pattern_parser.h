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
        : tune_(tune), pattern_(pattern), defaultRows_(defaultRows) {}

    void addLine(const SourceLine& line);

private:
    void addToken(const std::string& token, int line);
    std::optional<std::size_t> findInstrument(const std::string& name) const;

    const Tune& tune_;
    PatternDef& pattern_;
    int defaultRows_;
    std::optional<std::size_t> instrument_;
    int attenuation_ = 0;
};

} // namespace ymcompose
