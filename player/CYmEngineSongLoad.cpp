// Loading a song file: stop, forget the old song, unpack, parse.
#include "player/CYmDecruncher.h"
#include "player/CYmEngine.h"

namespace kvadron {

namespace {

// No song: nothing to play and nothing that points into the unpacked block.
void forgetSong(CYmEngine& engine) {
    engine.SongLoaded = 0;
    engine.Song->Clear();
    engine.DigiDrums.clear();
    engine.FillBuffer = nullptr;
    engine.SongImage = {};
    engine.FrameCount = 0;
}

} // namespace

bool CYmEngine::LoadSong(const std::string& fileName) {
    Stop();
    // Also before the unpack, which replaces the block that the drums and the layout point into
    // (and may throw for a file it cannot read).
    forgetSong(*this);
    if (!Decruncher->Unpack(fileName)) {
        return false;
    }
    Song->FileName = fileName;
    if (!ParseSong()) {
        forgetSong(*this);
        return false;
    }
    SongLoaded = 1;
    return true;
}

} // namespace kvadron
