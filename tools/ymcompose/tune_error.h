// A fault in a tune source or in what it asks of the chip, tied to the source line.
#pragma once

#include <stdexcept>
#include <string>

namespace ymcompose {

class TuneError : public std::runtime_error {
public:
    TuneError(int line, const std::string& message)
        : std::runtime_error("line " + std::to_string(line) + ": " + message), Line(line) {}

    int line() const { return Line; }

private:
    int Line;
};

} // namespace ymcompose
