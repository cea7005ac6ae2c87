#pragma once

#include <stdexcept>

namespace kvadron {

// The platform's input/output error: a file that cannot be found, opened, read or written.
// Its message names the file, since the game shows it to the player as it stands.
class InOutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The platform's conversion error: text that does not hold what was expected (a number, a cell).
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace kvadron
