#include "player/CYmSong.h"

namespace kvadron {

void CYmSong::Clear() {
    Author.clear();
    SongName.clear();
    FileName.clear();
    Comment.clear();
    EndFrame = 0;
    LoopFrame = -1;
    Kind = 0;
    HeaderClock = -2;
    HeaderRate = -2;
}

} // namespace kvadron
