#include "tests/support/SampleData.h"

#include "tools/ymcompose/ym_image.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace kvadron::lhatest {

namespace {

class Random {
public:
    explicit Random(std::uint32_t seed) : State(seed * 2654435761u + 1) {}
    std::uint32_t next() {
        State ^= State << 13;
        State ^= State >> 17;
        State ^= State << 5;
        return State;
    }
    std::uint32_t below(std::uint32_t n) { return next() % n; }

private:
    std::uint32_t State;
};

void putChars(std::vector<std::uint8_t>& out, std::string_view text) {
    out.insert(out.end(), text.begin(), text.end());
}

} // namespace

std::vector<std::uint8_t> ymLikeSong(std::size_t frames, std::uint32_t seed) {
    Random random(seed);
    // Tone periods of two octaves of a minor scale at a 2 MHz chip clock.
    constexpr std::array<std::uint16_t, 15> scale{956, 851, 804, 716, 638, 602, 536, 478,
                                                  426, 402, 358, 319, 301, 268, 239};
    // Patterns of 16 rows, played in an order with repeats, as trackers do; each note picks
    // its own decay and an arpeggio, so the dump is as varied as a real tune.
    constexpr int Rows = 16;
    struct Note {
        int Pitch; // -1: the voice keeps sounding
        int Decay;
        int Arpeggio;
    };
    std::array<std::array<std::array<Note, 3>, Rows>, 12> patterns{};
    for (auto& pattern : patterns) {
        for (auto& row : pattern) {
            for (Note& note : row) {
                note.Pitch = random.below(3) == 0 ? -1 : static_cast<int>(random.below(15));
                note.Decay = 1 + static_cast<int>(random.below(3));
                note.Arpeggio = random.below(4) == 0 ? static_cast<int>(random.below(5)) : 0;
            }
        }
    }
    std::array<std::size_t, 48> order{};
    for (std::size_t& p : order) {
        p = random.below(static_cast<std::uint32_t>(patterns.size()));
    }
    constexpr int FramesPerRow = 6;

    std::vector<ymcompose::RegisterFrame> regs(frames);
    std::array<int, 3> volume{};
    std::array<int, 3> period{};
    std::array<Note, 3> playing{};
    int envelopePeriod = 0x40;
    for (std::size_t f = 0; f < frames; ++f) {
        const std::size_t row = f / FramesPerRow;
        const auto& pattern = patterns[order[(row / Rows) % order.size()]];
        const auto& notes = pattern[row % Rows];
        const bool rowStart = f % FramesPerRow == 0;
        for (std::size_t v = 0; v < 3; ++v) {
            if (rowStart && notes[v].Pitch >= 0) {
                playing[v] = notes[v];
                period[v] = scale[static_cast<std::size_t>(notes[v].Pitch)] >> v;
                volume[v] = 15;
            } else if (volume[v] > 0 && f % static_cast<std::size_t>(playing[v].Decay) == 0) {
                --volume[v];
            }
            // Arpeggios step through a chord; the lead voice has a slight vibrato.
            const int chord = playing[v].Arpeggio != 0 && f % 3 != 0
                                  ? period[v] * (f % 3 == 1 ? 4 : 3) / (4 + playing[v].Arpeggio)
                                  : period[v];
            const int bend = v == 0 ? static_cast<int>((f / 2) % 3) - 1 : 0;
            const int value = std::max(1, chord + bend);
            regs[f][2 * v] = static_cast<std::uint8_t>(value & 0xFF);
            regs[f][2 * v + 1] = static_cast<std::uint8_t>((value >> 8) & 0x0F);
            regs[f][8 + v] = static_cast<std::uint8_t>(volume[v]);
        }
        const bool drum = rowStart && (row % 4 == 0 || random.below(8) == 0);
        regs[f][6] = static_cast<std::uint8_t>(drum ? 2 + random.below(12) : 8);
        regs[f][7] = drum ? 0x30 : 0x38;
        if (rowStart && row % 16 == 0) {
            envelopePeriod = static_cast<int>(random.below(1024));
        }
        regs[f][11] = static_cast<std::uint8_t>(envelopePeriod & 0xFF);
        regs[f][12] = static_cast<std::uint8_t>(envelopePeriod >> 8);
        regs[f][13] = static_cast<std::uint8_t>(rowStart && row % 16 == 0 ? 0x0E : 0xFF);
    }

    ymcompose::YmImage song;
    song.Magic = "YM5!";
    song.Name = "Sample tune";
    song.Author = "Kvadron tests";
    song.Comment = "made by SampleData.cpp";
    song.Frames = std::move(regs);
    song.Trailer = kvadron::SongEndMarker;
    return ymcompose::writeYmImage(song);
}

std::vector<std::uint8_t> proseText(std::size_t bytes, std::uint32_t seed) {
    static constexpr std::array<std::string_view, 64> words{
        "the",    "piece",    "falls",    "into",    "well",    "and",      "row",    "of",
        "cells",  "is",       "full",     "when",    "player",  "turns",    "a",      "block",
        "score",  "rises",    "by",       "hundred", "points",  "music",    "plays",  "from",
        "chip",   "three",    "voices",   "tone",    "noise",   "envelope", "frame",  "every",
        "second", "fifty",    "times",    "sample",  "buffer",  "queued",   "device", "window",
        "table",  "records",  "name",     "game",    "over",    "loop",     "song",   "file",
        "packed", "with",     "method",   "static",  "Huffman", "codes",    "blocks", "match",
        "length", "position", "distance", "bytes",   "back",    "to",       "start",  "again"};
    Random random(seed);
    std::vector<std::uint8_t> text;
    std::size_t lineLength = 0;
    bool sentenceStart = true;
    while (text.size() < bytes) {
        std::string_view word = words[random.below(16) + random.below(48)];
        std::string chosen(word);
        if (sentenceStart) {
            chosen[0] = static_cast<char>(chosen[0] >= 'a' ? chosen[0] - 32 : chosen[0]);
            sentenceStart = false;
        }
        if (random.below(9) == 0) {
            chosen += random.below(3) == 0 ? "," : ".";
            sentenceStart = chosen.back() == '.';
        }
        if (lineLength + chosen.size() > 78) {
            text.push_back('\r');
            text.push_back('\n');
            lineLength = 0;
        } else if (lineLength > 0) {
            text.push_back(' ');
            ++lineLength;
        }
        putChars(text, chosen);
        lineLength += chosen.size();
    }
    text.resize(bytes);
    return text;
}

std::vector<std::uint8_t> randomBytes(std::size_t bytes, std::uint32_t seed) {
    Random random(seed);
    std::vector<std::uint8_t> out(bytes);
    for (std::uint8_t& b : out) {
        b = static_cast<std::uint8_t>(random.next() >> 24);
    }
    return out;
}

} // namespace kvadron::lhatest
