/*
 * Reads a tune source line by line into a Tune and throws a TuneError at the first fault. The
 * first word of a line decides: a keyword sets a header value or opens a block, and other lines go
 * to the block that is open. Keywords other than the loop mark first close the previous block and
 * check it. Order rows keep their names until the source ends; resolveOrder then swaps the names
 * for indexes and checks lengths, which the sequencer relies on.
 */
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
constexpr long MaxSongRows = 100000;
// Half an hour at 50 frames a second. The row limit alone still lets slow rows (speed up to 255)
// ask for 25 million frames, gigabytes of chip frames for a few lines of source.
constexpr long MaxSongFrames = 30 * 60 * 50;

// The list serves two ends: it tells handleLine where a block ends, and it bars these words as
// names, since a pattern called "speed" at the start of an order row would be read as the keyword.
const std::set<std::string>& keywords() {
    static const std::set<std::string> words{"title",   "author", "comment", "format",
                                             "speed",   "bar",    "sample",  "instrument",
                                             "pattern", "order",  "loop"};
    return words;
}

// Names are kept apart from the note, length and transpose syntax around them.
bool isPlainName(const std::string& name) {
    // Plain ASCII tests, so the locale has no say. With no '*', '+', '-', '@' or ':' inside names,
    // the parsers can cut a word at the first such sign.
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
    // Two characters are needed, or a lone quote would count as both ends. Quotes preserve spaces
    // at the edges of a text, which splitSource would otherwise trim.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        return text.substr(1, text.size() - 2);
    }
    return text;
}

// Order rows name patterns before all of them may be known; they are resolved at the end.
struct PendingRef {
    std::string Name;
    // Empty when the reference names no instrument; the pattern's notes then keep theirs.
    std::string Instrument;
    int Transpose = 0;
    int Repeat = 1;
};

struct PendingOrderRow {
    std::array<std::vector<PendingRef>, 3> Channels;
    int Line = 0;
};

PendingRef parsePatternRef(const std::string& word, int line) {
    PendingRef ref;
    std::string rest = word;
    // The parts are peeled off from the right: "bass@lead-12*2" gives repeat 2, transpose -12,
    // instrument "lead" and pattern "bass". In another order, such as "bass-12@lead", parseInt is
    // handed "-12@lead" and refuses it.
    if (const std::size_t star = rest.find('*'); star != std::string::npos) {
        ref.Repeat = parseInt(rest.substr(star + 1), line, 1, 256, "repeat");
        rest = rest.substr(0, star);
    }
    if (const std::size_t sign = rest.find_first_of("+-"); sign != std::string::npos) {
        // The sign stays in the substring, so parseInt reads the direction along with the number.
        ref.Transpose = parseInt(rest.substr(sign), line, -48, 48, "transpose");
        rest = rest.substr(0, sign);
    }
    if (const std::size_t at = rest.find('@'); at != std::string::npos) {
        ref.Instrument = rest.substr(at + 1);
        rest = rest.substr(0, at);
        if (ref.Instrument.empty()) {
            throw TuneError(line, "'" + word + "' names no instrument after '@'");
        }
    }
    if (rest.empty()) {
        throw TuneError(line, "'" + word + "' names no pattern");
    }
    ref.Name = rest;
    return ref;
}

PendingOrderRow parseOrderRow(const SourceLine& line) {
    PendingOrderRow row;
    row.Line = line.Number;
    std::size_t channel = 0;
    // Starts at the first word, which in an order row is already a pattern reference.
    for (const std::string& word : line.Words) {
        if (word == "|") {
            // Raised before it is used as an index: a third bar would lead to channel 3, past the
            // end of the array.
            if (++channel >= row.Channels.size()) {
                throw TuneError(line.Number, "an order row has three channels, A | B | C");
            }
            continue;
        }
        row.Channels[channel].push_back(parsePatternRef(word, line.Number));
    }
    if (channel != 2) {
        throw TuneError(line.Number, "an order row has three channels, A | B | C");
    }
    for (const auto& refs : row.Channels) {
        if (refs.empty()) {
            throw TuneError(line.Number, "an order row leaves a channel without a pattern");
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
        // No keyword follows the last block, so it is closed and checked here.
        finishBlock();
        resolveOrder();
        // A member is not moved implicitly on return. ParsedTune is left moved-from, so one parser
        // serves one source.
        return std::move(ParsedTune);
    }

private:
    enum class Block { None, Sample, Instrument, Pattern, Order };

    void handleLine(const SourceLine& line) {
        const std::string& key = line.Words.front();
        if (keywords().count(key) == 0) {
            handleBlockLine(line);
            return;
        }
        // Handled ahead of finishBlock because the mark sits inside the order block and must leave
        // it open.
        if (key == "loop") {
            if (Block != Block::Order) {
                throw TuneError(line.Number, "'loop' belongs in the order list");
            }
            expectArgs(line, 0);
            if (LoopLine != 0) {
                throw TuneError(line.Number, "the order list has one 'loop' mark");
            }
            LoopLine = line.Number;
            // The next order row will get this index; resolveOrder checks that one really follows.
            ParsedTune.LoopOrderRow = PendingOrder.size();
            return;
        }
        finishBlock();
        if (key == "title" || key == "author" || key == "comment") {
            std::string& text = key == "title"
                                    ? ParsedTune.Title
                                    : (key == "author" ? ParsedTune.Author : ParsedTune.Comment);
            // Taking Rest instead of joining Words keeps the spacing inside the text as written.
            const auto encoded = utf8ToWindows1251(unquote(line.Rest));
            if (!encoded) {
                throw TuneError(line.Number, key + ": a character is not in Windows-1251");
            }
            text = *encoded;
        } else if (key == "format") {
            expectArgs(line, 1);
            if (line.Words[1] == "YM6") {
                ParsedTune.Kind = YmKind::Ym6;
            } else if (line.Words[1] == "YM5") {
                ParsedTune.Kind = YmKind::Ym5;
            } else {
                throw TuneError(line.Number, "format is YM5 or YM6");
            }
        } else if (key == "speed") {
            if (line.Words.size() < 2) {
                throw TuneError(line.Number, "speed needs frames per row");
            }
            // Drops the default 6 or an earlier groove. The checks leave at least one speed, each
            // 1 or more, which the sequencer needs for its modulo and its rising row starts.
            ParsedTune.Speed.clear();
            for (std::size_t i = 1; i < line.Words.size(); ++i) {
                ParsedTune.Speed.push_back(parseInt(line.Words[i], line.Number, 1, 255, "speed"));
            }
        } else if (key == "bar") {
            expectArgs(line, 1);
            // At least 1, as PatternBuilder takes a remainder by it. Patterns read before this
            // line were checked against the earlier value.
            ParsedTune.BarRows = parseInt(line.Words[1], line.Number, 1, 256, "bar");
        } else {
            beginBlock(line);
        }
    }

    std::string blockName(const SourceLine& line, std::size_t maxArgs) {
        // maxArgs counts the name itself, so the 2 of a pattern leaves room for its default
        // length.
        if (line.Words.size() < 2 || line.Words.size() > maxArgs + 1) {
            throw TuneError(line.Number, "'" + line.Words[0] + "' needs a name");
        }
        const std::string& name = line.Words[1];
        if (!isPlainName(name) || keywords().count(name) != 0) {
            throw TuneError(line.Number, "'" + name +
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
        definition.Name = blockName(line, maxArgs);
        definition.Line = line.Number;
        for (const Definition& other : defined) {
            if (other.Name == definition.Name) {
                throw TuneError(line.Number,
                                std::string(kind) + " '" + definition.Name + "' is defined twice");
            }
        }
        defined.push_back(definition);
        // The reference is good until the next definition of this kind is added, which may move
        // the vector's storage.
        return defined.back();
    }

    void beginBlock(const SourceLine& line) {
        const std::string& key = line.Words.front();
        if (key == "sample") {
            addDefinition(ParsedTune.Samples, line, 1, "sample");
            Block = Block::Sample;
        } else if (key == "instrument") {
            addDefinition(ParsedTune.Instruments, line, 1, "instrument");
            Block = Block::Instrument;
        } else if (key == "pattern") {
            PatternDef& pattern = addDefinition(ParsedTune.Patterns, line, 2, "pattern");
            const int defaultRows =
                line.Words.size() > 2 ? parseInt(line.Words[2], line.Number, 1, 1024, "length") : 1;
            // The builder keeps references to the tune and to this pattern, so it sees the
            // instruments and the bar length read so far.
            Builder = std::make_unique<PatternBuilder>(ParsedTune, pattern, defaultRows);
            Block = Block::Pattern;
        } else { // order
            expectArgs(line, 0);
            if (OrderSeen) {
                throw TuneError(line.Number, "the tune has one order list");
            }
            OrderSeen = true;
            OrderLine = line.Number;
            Block = Block::Order;
        }
    }

    void handleBlockLine(const SourceLine& line) {
        switch (Block) {
        case Block::Sample:
            // beginBlock appended the open block's definition, so back() is the one this line
            // belongs to.
            parseSampleProperty(line, ParsedTune.Samples.back());
            break;
        case Block::Instrument:
            parseInstrumentProperty(line, ParsedTune.Instruments.back(), ParsedTune);
            break;
        case Block::Pattern:
            Builder->addLine(line);
            break;
        case Block::Order:
            PendingOrder.push_back(parseOrderRow(line));
            break;
        case Block::None:
            throw TuneError(line.Number, "unknown keyword '" + line.Words.front() + "'");
        }
    }

    void finishBlock() {
        if (Block == Block::Instrument) {
            // Checked at the end, once all properties of the instrument have been read.
            checkInstrument(ParsedTune.Instruments.back());
        } else if (Block == Block::Pattern) {
            // The builder must go before another pattern is added, which could move the one it
            // refers to.
            Builder.reset();
            const PatternDef& pattern = ParsedTune.Patterns.back();
            // Bar lines and settings add no rows, so a pattern of nothing else counts as empty.
            if (pattern.Rows == 0) {
                throw TuneError(pattern.Line, "pattern '" + pattern.Name + "' is empty");
            }
        }
        Block = Block::None;
    }

    std::size_t findPattern(const std::string& name, int line) const {
        // Runs after the whole source is read, so an order row may name a pattern defined further
        // down.
        for (std::size_t i = 0; i < ParsedTune.Patterns.size(); ++i) {
            if (ParsedTune.Patterns[i].Name == name) {
                return i;
            }
        }
        throw TuneError(line, "unknown pattern '" + name + "'");
    }

    std::size_t findInstrument(const std::string& name, int line) const {
        for (std::size_t i = 0; i < ParsedTune.Instruments.size(); ++i) {
            if (ParsedTune.Instruments[i].Name == name) {
                return i;
            }
        }
        throw TuneError(line, "unknown instrument '" + name + "'");
    }

    // Frames that the first `rows` rows last, the groove cycled row by row.
    long framesOfRows(long rows) const {
        // Counts how often each groove step occurs instead of walking the rows: 5 rows at speeds 6
        // 5 give 3 * 6 + 2 * 5 = 28, the same as the last entry of the sequencer's row starts.
        const auto grooveRows = static_cast<long>(ParsedTune.Speed.size());
        long frames = 0;
        for (long r = 0; r < grooveRows; ++r) {
            const long times = rows / grooveRows + (r < rows % grooveRows ? 1 : 0);
            frames += times * ParsedTune.Speed[static_cast<std::size_t>(r)];
        }
        return frames;
    }

    void resolveOrder() {
        if (PendingOrder.empty()) {
            throw TuneError(OrderSeen ? OrderLine : 1, "the tune has no order rows");
        }
        // Rows are numbered from 0, so an index equal to the count means that the mark came last.
        if (LoopLine != 0 && ParsedTune.LoopOrderRow >= PendingOrder.size()) {
            throw TuneError(LoopLine, "'loop' must be followed by an order row");
        }
        long totalRows = 0;
        for (const PendingOrderRow& pending : PendingOrder) {
            OrderRow row;
            row.Line = pending.Line;
            long channelRows[3] = {0, 0, 0};
            for (std::size_t c = 0; c < 3; ++c) {
                for (const PendingRef& ref : pending.Channels[c]) {
                    const std::size_t index = findPattern(ref.Name, pending.Line);
                    PatternRef resolved{index, ref.Transpose, ref.Repeat, std::nullopt};
                    if (!ref.Instrument.empty()) {
                        resolved.Instrument = findInstrument(ref.Instrument, pending.Line);
                    }
                    row.Channels[c].push_back(resolved);
                    channelRows[c] += ParsedTune.Patterns[index].Rows * ref.Repeat;
                }
            }
            // expandOrder moves all channels on by one common length, so unequal ones would put
            // the following order rows out of step.
            if (channelRows[0] != channelRows[1] || channelRows[0] != channelRows[2]) {
                throw TuneError(pending.Line, "the channels of this order row last " +
                                                  std::to_string(channelRows[0]) + ", " +
                                                  std::to_string(channelRows[1]) + " and " +
                                                  std::to_string(channelRows[2]) + " rows");
            }
            totalRows += channelRows[0];
            // Tested before the frames: 100000 rows at speed 255 make 25.5 million, which even a
            // 32-bit long holds. Testing after each order row lets the error name the one that
            // crosses the limit.
            if (totalRows > MaxSongRows) {
                throw TuneError(pending.Line, "the song grows past " + std::to_string(MaxSongRows) +
                                                  " rows here");
            }
            if (framesOfRows(totalRows) > MaxSongFrames) {
                throw TuneError(pending.Line, "the song grows past " +
                                                  std::to_string(MaxSongFrames) +
                                                  " frames (30 minutes) here");
            }
            ParsedTune.Order.push_back(std::move(row));
        }
    }

    Tune ParsedTune;
    Block Block = Block::None;
    // Set only while a pattern block is open.
    std::unique_ptr<PatternBuilder> Builder;
    std::vector<PendingOrderRow> PendingOrder;
    bool OrderSeen = false;
    int OrderLine = 0;
    // 0 means no mark so far, since source lines count from 1.
    int LoopLine = 0;
};

} // namespace

Tune parseTune(std::string_view source) {
    return TuneParser().parse(source);
}

} // namespace ymcompose
