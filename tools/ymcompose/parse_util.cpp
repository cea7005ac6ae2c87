/*
 * Turns source text into lines of words, and words into checked values. splitSource runs first;
 * callers then pass a line's words with its number to the value parsers, and a word that does not
 * fit raises a TuneError naming that line. The integer and floating-point parsers share one
 * template, so both report syntax and range faults alike.
 */
#include "tools/ymcompose/parse_util.h"

#include "tools/ymcompose/tune_error.h"

#include <charconv>

namespace ymcompose {

namespace {

// The line feed is absent because splitSource has already cut there; the carriage return is listed
// so that CRLF sources leave no stray character on the last word.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Moves the ends of the view and copies nothing, so the result lives no longer than the caller's
// text; blanks alone give an empty view.
std::string_view trim(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace

std::vector<SourceLine> splitSource(std::string_view source) {
    std::vector<SourceLine> lines;
    int number = 0;
    std::size_t lineStart = 0;
    // With "<=" the text after the last line feed gets its turn too; lineStart then becomes size +
    // 1, which ends the loop.
    while (lineStart <= source.size()) {
        ++number;
        std::size_t lineEnd = source.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) {
            lineEnd = source.size();
        }
        std::string_view text = source.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        // Without a ';' find gives npos, and substr then takes the whole line.
        text = trim(text.substr(0, text.find(';')));
        if (text.empty()) {
            continue;
        }
        SourceLine line;
        line.Number = number;
        std::size_t pos = 0;
        while (pos < text.size()) {
            while (pos < text.size() && isSpace(text[pos])) {
                ++pos;
            }
            const std::size_t start = pos;
            while (pos < text.size() && !isSpace(text[pos])) {
                ++pos;
            }
            if (pos > start) {
                line.Words.emplace_back(text.substr(start, pos - start));
            }
        }
        // The trimmed text is not empty here, so a first word exists and starts at offset 0.
        line.Rest = std::string(trim(text.substr(line.Words.front().size())));
        lines.push_back(std::move(line));
    }
    return lines;
}

namespace {

// Reads a whole word as a number of type T (a leading "+" allowed) within low..high.
template <typename T>
T parseInRange(const std::string& word, int line, T low, T high, const char* what,
               const char* kind) {
    T value{};
    const char* first = word.data();
    const char* last = first + word.size();
    if (!word.empty() && word.front() == '+') {
        // std::from_chars takes a minus sign but no plus, so the plus is stepped over.
        ++first;
    }
    const auto [ptr, ec] = std::from_chars(first, last, value);
    // Stopping short of last means unread characters: "12x", or "1.5" read as an int, is refused.
    if (ec != std::errc{} || ptr != last || first == last) {
        throw TuneError(line, std::string(what) + ": '" + word + "' is not " + kind);
    }
    if (value < low || value > high) {
        throw TuneError(line, std::string(what) + " " + word + " is outside " +
                                  std::to_string(low) + ".." + std::to_string(high));
    }
    return value;
}

} // namespace

int parseInt(const std::string& word, int line, int low, int high, const char* what) {
    return parseInRange(word, line, low, high, what, "a whole number");
}

double parseNumber(const std::string& word, int line, double low, double high, const char* what) {
    return parseInRange(word, line, low, high, what, "a number");
}

FrameSequence parseSequence(const std::vector<std::string>& words, std::size_t first, int line,
                            double low, double high, const char* what) {
    FrameSequence sequence;
    for (std::size_t i = first; i < words.size(); ++i) {
        if (words[i] == "|") {
            if (sequence.LoopStart) {
                throw TuneError(line, std::string(what) + ": only one '|' loop mark is allowed");
            }
            // The count so far is the index of the next value: "15 13 11 | 10 9" gives 3, and a
            // leading bar gives 0, which loops the whole list.
            sequence.LoopStart = sequence.Values.size();
            continue;
        }
        sequence.Values.push_back(parseNumber(words[i], line, low, high, what));
    }
    if (sequence.Values.empty()) {
        throw TuneError(line, std::string(what) + ": no values");
    }
    if (sequence.LoopStart && *sequence.LoopStart == sequence.Values.size()) {
        throw TuneError(line, std::string(what) + ": nothing after the '|' loop mark");
    }
    return sequence;
}

void expectArgs(const SourceLine& line, std::size_t count) {
    // Words also holds the property name, hence the one extra.
    if (line.Words.size() != count + 1) {
        throw TuneError(line.Number, "'" + line.Words.front() + "' takes " + std::to_string(count) +
                                         " value" + (count == 1 ? "" : "s"));
    }
}

} // namespace ymcompose
