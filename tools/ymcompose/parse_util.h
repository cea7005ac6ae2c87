// Small helpers shared by the parts of the tune parser: words, numbers and frame sequences.
#pragma once

#include "tools/ymcompose/tune_model.h"

#include <string>
#include <string_view>
#include <vector>

namespace ymcompose {

// One source line without its comment, split into words.
struct SourceLine {
    int Number = 0;
    std::vector<std::string> Words;
    std::string Rest; // the text after the first word, trimmed (for the header texts)
};

// Splits a source into lines, dropping comments (from ';' to the end) and blank lines.
std::vector<SourceLine> splitSource(std::string_view source);

int parseInt(const std::string& word, int line, int low, int high, const char* what);
double parseNumber(const std::string& word, int line, double low, double high, const char* what);

// "15 13 11 | 10 9" from the words after the property name.
FrameSequence parseSequence(const std::vector<std::string>& words, std::size_t first, int line,
                            double low, double high, const char* what);

// The words of a line after the property name must be exactly count.
void expectArgs(const SourceLine& line, std::size_t count);

} // namespace ymcompose
