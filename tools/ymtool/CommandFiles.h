#pragma once

#include <stdexcept>

namespace kvadron::ymtool {

// A failure that ends a command with exit status 1; its text is one line, "FILE: reason", the
// reason in lower case saying what is wrong with that file.
class CommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A command line the command cannot take (an unknown option, a missing or extra argument, an
// option value it refuses): exit status 2, and a hint at the command's --help.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace kvadron::ymtool
