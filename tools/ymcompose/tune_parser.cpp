#include "tools/ymcompose/tune_parser.h"

#include "tools/ymcompose/instrument_parser.h"
#include "tools/ymcompose/parse_util.h"
#include "tools/ymcompose/pattern_parser.h"
#include "tools/ymcompose/text_encoding.h"
#include "tools/ymcompose/tune_error.h"

#include <array>
#include <memory>
#include <set>

namespace ymcompose {

namespace {

// Far beyond any tune, but keeps a mistyped repeat count from eating the memory.
constexpr long kMaxSongRows = 100000;
// Half an hour at 50 frames a second. The row limit alone still lets slow rows (speed up to 255)
// ask for 25 million frames, gigabytes of chip frames for a few lines of source.
constexpr long kMaxSongFrames = 30 * 60 * 50;

const std::set<std::string>& keywords() {
    static const std::set<std::string> words{"title",   "author", "comment", "format",
                                             "speed",   "bar",    "sample",  "instrument",
                                             "pattern", "order",  "loop"};
    return words;
}

// Names are kept apart from the note, length and transpose syntax around them.
bool isPlainName(const std::string& name) {
    const auto isLetter = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    };
    if (name.empty() || !isLetter(name.front())) {
        return false;
    }
    for (const char c : name) {
        if (!isLetter(c) && !(c >= '0' && c <= '9')) {
            return false;
        }
    }
    return true;
}

std::string unquote(const std::string& text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        return text.substr(1, text.size() - 2);
    }
    return text;
}

// Order rows name patterns before all of them may be known; they are resolved at the end.
struct PendingRef {
    std::string name;
    std::string instrument;
    int transpose = 0;
    int repeat = 1;
};

struct PendingOrderRow {
    std::array<std::vector<PendingRef>, 3> channels;
    int line = 0;
};

PendingRef parsePatternRef(const std::string& word, int line) {
    PendingRef ref;
    std::string rest = word;
    if (const std::size_t star = rest.find('*'); star != std::string::npos) {
        ref.repeat = parseInt(rest.substr(star + 1), line, 1, 256, "repeat");
        rest = rest.substr(0, star);
    }
    if (const std::size_t sign = rest.find_first_of("+-"); sign != std::string::npos) {
        ref.transpose = parseInt(rest.substr(sign), line, -48, 48, "transpose");
        rest = rest.substr(0, sign);
    }
    if (const std::size_t at = rest.find('@'); at != std::string::npos) {
        ref.instrument = rest.substr(at + 1);
        rest = rest.substr(0, at);
        if (ref.instrument.empty()) {
            throw TuneError(line, "'" + word + "' names no instrument after '@'");
        }
    }
    if (rest.empty()) {
        throw TuneError(line, "'" + word + "' names no pattern");
    }
    ref.name = rest;
    return ref;
}

PendingOrderRow parseOrderRow(const SourceLine& line) {
    PendingOrderRow row;
    row.line = line.number;
    std::size_t channel = 0;
    for (const std::string& word : line.words) {
        if (word == "|") {
            if (++channel >= row.channels.size()) {
                throw TuneError(line.number, "an order row has three channels, A | B | C");
            }
            continue;
        }
        row.channels[channel].push_back(parsePatternRef(word, line.number));
    }
    if (channel != 2) {
        throw TuneError(line.number, "an order row has three channels, A | B | C");
    }
    for (const auto& refs : row.channels) {
        if (refs.empty()) {
            throw TuneError(line.number, "an order row leaves a channel without a pattern");
        }
    }
    return row;
}

class TuneParser {
public:
    Tune parse(std::string_view source) {
        for (const SourceLine& line : splitSource(source)) {
            handleLine(line);
        }
        finishBlock();
        resolveOrder();
        return std::move(tune_);
    }

private:
    enum class Block { None, Sample, Instrument, Pattern, Order };

    void handleLine(const SourceLine& line) {
        const std::string& key = line.words.front();
        if (keywords().count(key) == 0) {
            handleBlockLine(line);
            return;
        }
        if (key == "loop") {
            if (block_ != Block::Order) {
                throw TuneError(line.number, "'loop' belongs in the order list");
            }
            expectArgs(line, 0);
            if (loopLine_ != 0) {
                throw TuneError(line.number, "the order list has one 'loop' mark");
            }
            loopLine_ = line.number;
            tune_.loopOrderRow = pendingOrder_.size();
            return;
        }
        finishBlock();
        if (key == "title" || key == "author" || key == "comment") {
            std::string& text =
                key == "title" ? tune_.title : (key == "author" ? tune_.author : tune_.comment);
            const auto encoded = utf8ToWindows1251(unquote(line.rest));
            if (!encoded) {
                throw TuneError(line.number, key + ": a character is not in Windows-1251");
            }
            text = *encoded;
        } else if (key == "format") {
            expectArgs(line, 1);
            if (line.words[1] == "YM6") {
                tune_.kind = YmKind::Ym6;
            } else if (line.words[1] == "YM5") {
                tune_.kind = YmKind::Ym5;
            } else {
                throw TuneError(line.number, "format is YM5 or YM6");
            }
        } else if (key == "speed") {
            if (line.words.size() < 2) {
                throw TuneError(line.number, "speed needs frames per row");
            }
            tune_.speed.clear();
            for (std::size_t i = 1; i < line.words.size(); ++i) {
                tune_.speed.push_back(parseInt(line.words[i], line.number, 1, 255, "speed"));
            }
        } else if (key == "bar") {
            expectArgs(line, 1);
            tune_.barRows = parseInt(line.words[1], line.number, 1, 256, "bar");
        } else {
            beginBlock(line);
        }
    }

    std::string blockName(const SourceLine& line, std::size_t maxArgs) {
        if (line.words.size() < 2 || line.words.size() > maxArgs + 1) {
            throw TuneError(line.number, "'" + line.words[0] + "' needs a name");
        }
        const std::string& name = line.words[1];
        if (!isPlainName(name) || keywords().count(name) != 0) {
            throw TuneError(line.number, "'" + name +
                                             "' cannot be a name: use letters, digits and '_', "
                                             "not a keyword");
        }
        return name;
    }

    // Samples, instruments and patterns are each found by name, so a name serves once a kind.
    // Adds the definition that `line` begins, with its name and line.
    template <typename Definition>
    Definition& addDefinition(std::vector<Definition>& defined, const SourceLine& line,
                              std::size_t maxArgs, const char* kind) {
        Definition definition;
        definition.name = blockName(line, maxArgs);
        definition.line = line.number;
        for (const Definition& other : defined) {
            if (other.name == definition.name) {
                throw TuneError(line.number,
                                std::string(kind) + " '" + definition.name + "' is defined twice");
            }
        }
        defined.push_back(definition);
        return defined.back();
    }

    void beginBlock(const SourceLine& line) {
        const std::string& key = line.words.front();
        if (key == "sample") {
            addDefinition(tune_.samples, line, 1, "sample");
            block_ = Block::Sample;
        } else if (key == "instrument") {
            addDefinition(tune_.instruments, line, 1, "instrument");
            block_ = Block::Instrument;
        } else if (key == "pattern") {
            PatternDef& pattern = addDefinition(tune_.patterns, line, 2, "pattern");
            const int defaultRows =
                line.words.size() > 2 ? parseInt(line.words[2], line.number, 1, 1024, "length") : 1;
            patternBuilder_ = std::make_unique<PatternBuilder>(tune_, pattern, defaultRows);
            block_ = Block::Pattern;
        } else { // order
            expectArgs(line, 0);
            if (orderSeen_) {
                throw TuneError(line.number, "the tune has one order list");
            }
            orderSeen_ = true;
            orderLine_ = line.number;
            block_ = Block::Order;
        }
    }

    void handleBlockLine(const SourceLine& line) {
        switch (block_) {
        case Block::Sample:
            parseSampleProperty(line, tune_.samples.back());
            break;
        case Block::Instrument:
            parseInstrumentProperty(line, tune_.instruments.back(), tune_);
            break;
        case Block::Pattern:
            patternBuilder_->addLine(line);
            break;
        case Block::Order:
            pendingOrder_.push_back(parseOrderRow(line));
            break;
        case Block::None:
            throw TuneError(line.number, "unknown keyword '" + line.words.front() + "'");
        }
    }

    void finishBlock() {
        if (block_ == Block::Instrument) {
            checkInstrument(tune_.instruments.back());
        } else if (block_ == Block::Pattern) {
            patternBuilder_.reset();
            const PatternDef& pattern = tune_.patterns.back();
            if (pattern.rows == 0) {
                throw TuneError(pattern.line, "pattern '" + pattern.name + "' is empty");
            }
        }
        block_ = Block::None;
    }

    std::size_t findPattern(const std::string& name, int line) const {
        for (std::size_t i = 0; i < tune_.patterns.size(); ++i) {
            if (tune_.patterns[i].name == name) {
                return i;
            }
        }
        throw TuneError(line, "unknown pattern '" + name + "'");
    }

    std::size_t findInstrument(const std::string& name, int line) const {
        for (std::size_t i = 0; i < tune_.instruments.size(); ++i) {
            if (tune_.instruments[i].name == name) {
                return i;
            }
        }
        throw TuneError(line, "unknown instrument '" + name + "'");
    }

    // Frames that the first `rows` rows last, the groove cycled row by row.
    long framesOfRows(long rows) const {
        const auto grooveRows = static_cast<long>(tune_.speed.size());
        long frames = 0;
        for (long r = 0; r < grooveRows; ++r) {
            const long times = rows / grooveRows + (r < rows % grooveRows ? 1 : 0);
            frames += times * tune_.speed[static_cast<std::size_t>(r)];
        }
        return frames;
    }

    void resolveOrder() {
        if (pendingOrder_.empty()) {
            throw TuneError(orderSeen_ ? orderLine_ : 1, "the tune has no order rows");
        }
        if (loopLine_ != 0 && tune_.loopOrderRow >= pendingOrder_.size()) {
            throw TuneError(loopLine_, "'loop' must be followed by an order row");
        }
        long totalRows = 0;
        for (const PendingOrderRow& pending : pendingOrder_) {
            OrderRow row;
            row.line = pending.line;
            long channelRows[3] = {0, 0, 0};
            for (std::size_t c = 0; c < 3; ++c) {
                for (const PendingRef& ref : pending.channels[c]) {
                    const std::size_t index = findPattern(ref.name, pending.line);
                    PatternRef resolved{index, ref.transpose, ref.repeat, std::nullopt};
                    if (!ref.instrument.empty()) {
                        resolved.instrument = findInstrument(ref.instrument, pending.line);
                    }
                    row.channels[c].push_back(resolved);
                    channelRows[c] += tune_.patterns[index].rows * ref.repeat;
                }
            }
            if (channelRows[0] != channelRows[1] || channelRows[0] != channelRows[2]) {
                throw TuneError(pending.line, "the channels of this order row last " +
                                                  std::to_string(channelRows[0]) + ", " +
                                                  std::to_string(channelRows[1]) + " and " +
                                                  std::to_string(channelRows[2]) + " rows");
            }
            totalRows += channelRows[0];
            if (totalRows > kMaxSongRows) {
                throw TuneError(pending.line, "the song grows past " +
                                                  std::to_string(kMaxSongRows) + " rows here");
            }
            if (framesOfRows(totalRows) > kMaxSongFrames) {
                throw TuneError(pending.line, "the song grows past " +
                                                  std::to_string(kMaxSongFrames) +
                                                  " frames (30 minutes) here");
            }
            tune_.order.push_back(std::move(row));
        }
    }

    Tune tune_;
    Block block_ = Block::None;
    std::unique_ptr<PatternBuilder> patternBuilder_;
    std::vector<PendingOrderRow> pendingOrder_;
    bool orderSeen_ = false;
    int orderLine_ = 0;
    int loopLine_ = 0;
};

} // namespace

Tune parseTune(std::string_view source) {
    return TuneParser().parse(source);
}

} // namespace ymcompose
