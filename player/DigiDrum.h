#pragma once

#include <cstdint>

namespace kvadron {

// One drum sample of a "YM5!"/"YM6!" song: Size bytes at Data, inside the unpacked song.
// It owns nothing; the song loader fills it and empties the table before the block goes away.
struct DigiDrum {
    std::int32_t Size = 0;
    const std::uint8_t* Data = nullptr;
};

} // namespace kvadron
