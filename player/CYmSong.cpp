/*
 * Resetting the song also resets the engine's PlayRange, which Range only references.
 */
#include "player/CYmSong.h"

namespace kvadron {

void CYmSong::Clear() {
    Author.clear();
    SongName.clear();
    FileName.clear();
    Comment.clear();
    Range = PlayRange{};
    HeaderClock = -2;
    HeaderRate = -2;
}

} // namespace kvadron
