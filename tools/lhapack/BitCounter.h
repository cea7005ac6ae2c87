#pragma once

#include <cstdint>

namespace kvadron::lhapack {

// Takes the fields a BitWriter would write and only counts their bits, so that one function
// both writes a part of a block and tells what it costs.
class BitCounter {
public:
    void write(std::uint32_t /*value*/, int count) { Bits += static_cast<std::uint64_t>(count); }
    std::uint64_t bits() const { return Bits; }

private:
    std::uint64_t Bits = 0;
};

} // namespace kvadron::lhapack
