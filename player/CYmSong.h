#pragma once

#include <cstdint>
#include <string>

#include "formats/YmSongFormat.h"

namespace kvadron {

// What the player knows about the loaded song: its texts and the range the file states.
class CYmSong {
public:
    CYmSong() { Clear(); }

    // Back to "no song": empty texts, EndFrame 0, LoopFrame -1, Kind Ym3 (0), no header
    // clock/rate.
    void Clear();

    std::string Author;
    std::string SongName;
    std::string FileName;
    std::string Comment;
    std::int32_t EndFrame = 0;   // 0 = take the frame count
    std::int32_t LoopFrame = -1; // -1 = take it from the file
    YmSongKind Kind = YmSongKind::Ym3;
    std::int32_t HeaderClock = -2; // -2 = the header states none
    std::int32_t HeaderRate = -2;  // millihertz; -2 = the header states none
};

} // namespace kvadron
