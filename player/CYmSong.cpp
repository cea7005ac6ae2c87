#include "player/CYmSong.h"

namespace kvadron {

void CYmSong::Clear() {
    Author.clear();
    SongName.clear();
    FileName.clear();
    Comment.clear();
    EndFrame = 0;
    LoopFrame = -1;
    Kind = YmSongKind::Ym3;
    HeaderClock = -2;
    HeaderRate = -2;
}

} // namespace kvadron
