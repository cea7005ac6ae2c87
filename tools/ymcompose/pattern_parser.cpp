/*
 * Reads a pattern's tokens from left to right and appends the sounding ones to the pattern as
 * items. Tokens for length, instrument and volume just change the builder's settings, which later
 * items copy, on following lines too, until they are changed again. Instrument names are looked up
 * at once in the tune read so far, so an instrument must be defined above the pattern that plays
 * it.
 */
#include "tools/ymcompose/pattern_parser.h"

#include "tools/ymcompose/note_table.h"
#include "tools/ymcompose/tune_error.h"

namespace ymcompose {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

void PatternBuilder::addLine(const SourceLine& line) {
    for (const std::string& word : line.Words) {
        addToken(word, line.Number);
    }
}

std::optional<std::size_t> PatternBuilder::findInstrument(const std::string& name) const {
    for (std::size_t i = 0; i < ParsedTune.Instruments.size(); ++i) {
        if (ParsedTune.Instruments[i].Name == name) {
            return i;
        }
    }
    return std::nullopt;
}

void PatternBuilder::addToken(const std::string& token, int line) {
    // A bar line checks the row count and adds nothing: with BarRows 16 it passes after 16 or 32
    // rows and throws after 15.
    if (token == "|") {
        if (Pattern.Rows % ParsedTune.BarRows != 0) {
            throw TuneError(line, "bar line after " + std::to_string(Pattern.Rows) +
                                      " rows of pattern '" + Pattern.Name +
                                      "', not a multiple of " + std::to_string(ParsedTune.BarRows));
        }
        return;
    }
    if (token.front() == '/') {
        DefaultRows = parseInt(token.substr(1), line, 1, 1024, "default length");
        return;
    }
    if (token.front() == '@') {
        Instrument = findInstrument(token.substr(1));
        if (!Instrument) {
            throw TuneError(line, "unknown instrument '" + token.substr(1) + "'");
        }
        return;
    }
    // The second character sets a volume token apart from an instrument name such as "vox". The
    // sign flips on storing: "v-3" becomes attenuation 3.
    if (token.size() >= 2 && token[0] == 'v' && (token[1] == '-' || token[1] == '0')) {
        Attenuation = -parseInt(token.substr(1), line, -15, 0, "volume offset");
        return;
    }

    // The rest are sounding tokens: BODY[:ROWS].
    PatternItem item;
    item.Line = line;
    item.Attenuation = Attenuation;
    item.Rows = DefaultRows;
    std::string body = token;
    if (const std::size_t colon = token.find(':'); colon != std::string::npos) {
        body = token.substr(0, colon);
        item.Rows = parseInt(token.substr(colon + 1), line, 1, 1024, "length");
    }

    if (body == "---") {
        item.Kind = PatternItem::Off;
    } else if (body == "...") {
        item.Kind = PatternItem::Hold;
    } else if (const auto trigger = findInstrument(body)) {
        // Instrument names hold no '-' or '#', so none can be mistaken for a note. A trigger
        // brings its own instrument and leaves the current one as it was.
        item.Kind = PatternItem::Trigger;
        item.Instrument = *trigger;
        item.NoteNumber = ParsedTune.Instruments[*trigger].DefaultNote;
    } else {
        const std::size_t caret = body.find('^');
        const auto note = parseNoteName(body.substr(0, caret));
        if (!note) {
            throw TuneError(line, "'" + token + "' is neither a note like C-4 nor an instrument");
        }
        if (caret != std::string::npos) {
            const std::string chord = body.substr(caret + 1);
            // "C-4^47" gives the offsets 4 and 7, "C-4^4" gives 4 and 0. A missing or zero first
            // digit is refused, as 0 stands for no offset.
            const int x = chord.empty() ? -1 : hexDigit(chord[0]);
            const int y = chord.size() < 2 ? 0 : hexDigit(chord[1]);
            if (chord.size() > 2 || x <= 0 || y < 0) {
                throw TuneError(line, "'" + token + "': a chord is ^ and one or two hex digits");
            }
            item.ChordX = x;
            item.ChordY = y;
        }
        if (!Instrument) {
            throw TuneError(line, "note '" + token + "' before any @instrument in pattern '" +
                                      Pattern.Name + "'");
        }
        item.Kind = PatternItem::Note;
        item.NoteNumber = *note;
        item.Instrument = *Instrument;
    }
    // Holds and rests count as well: the parser compares these totals between the channels of an
    // order row.
    Pattern.Rows += item.Rows;
    Pattern.Items.push_back(item);
}

} // namespace ymcompose
