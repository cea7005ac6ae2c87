#include "chip/NoiseSource.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace kvadron {

namespace {

// A linear map of 64-bit states: column i is the image of bit i alone.
using BitMatrix = std::array<std::uint64_t, 64>;

constexpr std::uint64_t apply(const BitMatrix& map, std::uint64_t state) {
    std::uint64_t image = 0;
    for (std::size_t bit = 0; bit < map.size(); ++bit) {
        image ^= (state >> bit & 1u) != 0 ? map[bit] : 0;
    }
    return image;
}

// First `second`, then `first`.
constexpr BitMatrix compose(const BitMatrix& first, const BitMatrix& second) {
    BitMatrix product{};
    for (std::size_t bit = 0; bit < product.size(); ++bit) {
        product[bit] = apply(first, second[bit]);
    }
    return product;
}

constexpr BitMatrix oneStep() {
    BitMatrix step{};
    for (std::size_t bit = 0; bit < step.size(); ++bit) {
        step[bit] = NoiseSource::step(std::uint64_t{1} << bit);
    }
    return step;
}

// The same map read four bits at a time: the image of a state is the XOR of one entry per
// nibble, sixteen loads instead of sixty-four tests.
using NibbleTable = std::array<std::array<std::uint64_t, 16>, 16>;

constexpr NibbleTable toNibbles(const BitMatrix& map) {
    NibbleTable table{};
    for (std::size_t nibble = 0; nibble < table.size(); ++nibble) {
        for (std::size_t value = 0; value < 16; ++value) {
            for (std::size_t bit = 0; bit < 4; ++bit) {
                if ((value >> bit & 1u) != 0) {
                    table[nibble][value] ^= map[4 * nibble + bit];
                }
            }
        }
    }
    return table;
}

std::uint64_t apply(const NibbleTable& table, std::uint64_t state) {
    std::uint64_t image = 0;
    for (std::size_t nibble = 0; nibble < table.size(); ++nibble) {
        image ^= table[nibble][state >> (4 * nibble) & 15u];
    }
    return image;
}

// Jumps of 1 to 15 steps, for the low four bits of a count, where the skips of a run a few
// dozen ticks long fall, in one table each.
constexpr int SmallJumps = 16;
constexpr std::array<NibbleTable, SmallJumps> SmallJumpTables = [] {
    std::array<NibbleTable, SmallJumps> tables{};
    const BitMatrix step = oneStep();
    BitMatrix power = step;
    for (std::size_t steps = 1; steps < tables.size(); ++steps) {
        tables[steps] = toNibbles(power);
        power = compose(step, power);
    }
    return tables;
}();

// Jumps of 16 * 2^k steps for the rest of a 32-bit count. Worked out at first use, in a few
// microseconds: as a constant expression it takes more steps than compilers allow by default.
constexpr int LargeJumps = 28;
const std::array<NibbleTable, LargeJumps>& largeJumpTables() {
    static const std::array<NibbleTable, LargeJumps> tables = [] {
        std::array<NibbleTable, LargeJumps> made{};
        BitMatrix power = oneStep();
        for (int doubling = 0; doubling < 4; ++doubling) {
            power = compose(power, power);
        }
        for (auto& table : made) {
            table = toNibbles(power);
            power = compose(power, power);
        }
        return made;
    }();
    return tables;
}

// Below this many steps stepping is quicker than a table.
constexpr std::uint32_t StepsWorthATable = 3;

std::uint64_t jump(std::uint64_t state, std::uint32_t steps) {
    const std::uint32_t small = steps % SmallJumps;
    if (small < StepsWorthATable) {
        for (std::uint32_t i = 0; i < small; ++i) {
            state = NoiseSource::step(state);
        }
    } else {
        state = apply(SmallJumpTables[small], state);
    }
    for (std::uint32_t large = steps / SmallJumps, k = 0; large != 0; large >>= 1, ++k) {
        if ((large & 1u) != 0) {
            state = apply(largeJumpTables()[k], state);
        }
    }
    return state;
}

} // namespace

void NoiseSource::catchUp() {
    State = jump(State, Pending);
    Pending = 0;
}

std::uint64_t NoiseSource::caughtUp() const {
    return jump(State, Pending);
}

std::uint16_t NoiseSource::skipFar(std::uint32_t count) {
    if (count > MaxPending && count <= UINT32_MAX - Pending) {
        State = jump(State, Pending + count); // the pending steps and the skip's in one jump
        Pending = 0;
        return topBit(State);
    }
    catchUp();
    if (count > MaxPending) {
        State = jump(State, count);
        return topBit(State);
    }
    return skipBits(count);
}

} // namespace kvadron
