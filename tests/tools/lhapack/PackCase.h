#pragma once

// One input for the packer's tests: its name in failure messages, its bytes and the block
// limit to pack it with (the packer's own unless a case forces smaller blocks).
#include "tools/lhapack/LhaPack.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kvadron::lhatest {

struct PackCase {
    std::string Name;
    std::vector<std::uint8_t> Data;
    std::uint32_t MaxBlockSymbols = lhapack::PackOptions{}.MaxBlockSymbols;

    lhapack::PackOptions options() const {
        lhapack::PackOptions options;
        options.MaxBlockSymbols = MaxBlockSymbols;
        return options;
    }
};

} // namespace kvadron::lhatest
