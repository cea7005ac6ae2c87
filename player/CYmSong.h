#pragma once

#include <cstdint>
#include <string>

#include "formats/YmSongFormat.h"

namespace kvadron {

// The song's kind and the frames it plays: one record, which the parser fills, the fill
// routines follow and the song record shows. Before a parse LoopFrame -1 and EndFrame 0 ask
// for the file's values, and any other value wins over the file's; the parse leaves the values
// played.
struct PlayRange {
    std::int32_t LoopFrame = -1; // frame index that playback goes on from after the last frame
    std::int32_t EndFrame = 0;   // frames after which a song that does not loop ends
    YmSongKind Kind = YmSongKind::Ym3;
};

// What the player knows about the loaded song: its texts and the range the file states. The
// range is the engine's, which the song names.
class CYmSong {
public:
    explicit CYmSong(PlayRange& range) : Range(range) { Clear(); }

    // Back to "no song": empty texts, EndFrame 0, LoopFrame -1, Kind Ym3 (0), no header
    // clock/rate.
    void Clear();

    std::string Author;
    std::string SongName;
    std::string FileName;
    std::string Comment;
    PlayRange& Range;              // EndFrame, LoopFrame, Kind
    std::int32_t HeaderClock = -2; // Hz; -2 = the header states none
    std::int32_t HeaderRate = -2;  // millihertz; -2 = the header states none
};

} // namespace kvadron
