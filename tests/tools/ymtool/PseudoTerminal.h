// A pseudo-terminal in raw mode, for a child whose standard output must be a terminal; the
// test reads exactly the bytes the child wrote (no newline translation).
#pragma once

#include <string>

#include "tests/support/YmtoolProcess.h"

namespace kvadron::testing {

class PseudoTerminal {
public:
    PseudoTerminal();

    // The child's end; close it in the test once the child has it.
    int childSide() const { return Child.get(); }
    void closeChildSide() { Child.reset(); }

    // Everything written so far that the test has not read yet; waits up to `waitMs` for the
    // first byte.
    std::string readAvailable(int waitMs);

private:
    UniqueFd Test;
    UniqueFd Child;
};

} // namespace kvadron::testing
