#pragma once

#include <cstdint>

namespace kvadron::ui {

// The pseudo-random generator the game draws piece kinds from.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Restarts the sequence from the clock.
    virtual void randomize() = 0;
    // A uniform integer in 0..range-1 (range >= 1).
    virtual std::int32_t next(std::int32_t range) = 0;
};

} // namespace kvadron::ui
