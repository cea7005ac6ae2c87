#include "tools/ymtool/SongFile.h"

#include "formats/YmSongFormat.h"
#include "player/CYmDecruncher.h"
#include "player/UnpackRefusal.h"
#include "tools/ymtool/CommandFiles.h"

namespace kvadron::ymtool {

namespace {

constexpr std::string_view NotLoaded =
    "refused by the song loader: its sizes, texts or frame count run past the end of the data, "
    "or it has no frames";

} // namespace

LoadedSong::LoadedSong(const std::string& name, std::vector<std::uint8_t> bytes,
                       const std::function<void(CYmEngine&)>& configure, audio::WaveOut* soundCard)
    : Engine(soundCard != nullptr ? std::make_unique<CYmEngine>(*soundCard)
                                  : std::make_unique<CYmEngine>()) {
    if (configure) {
        configure(*Engine);
    }
    // The steps of LoadSong on a fresh engine, from bytes in memory.
    bool parsed = false;
    if (songKindOf(bytes) != YmSongKind::Unrecognised) {
        Image = std::move(bytes);
        parsed = Engine->parseSongImage(Image);
    } else {
        if (!Engine->Decruncher->Unpack(bytes)) {
            throw CommandError(name + ": " + refusalText(*Engine->Decruncher, bytes));
        }
        parsed = Engine->ParseSong();
    }
    if (!parsed) {
        throw CommandError(name + ": " + std::string(NotLoaded));
    }
    if (Engine->FillBuffer == nullptr) {
        throw CommandError(name + ": the archive holds no " + knownSongMagics() + " song");
    }
    Engine->Song->FileName = name;
    Engine->SongLoaded = 1;
}

std::string LoadedSong::magic() const {
    const auto image = Engine->SongImage;
    if (image.size() < SongMagicSize) {
        return {};
    }
    return {image.begin(), image.begin() + SongMagicSize};
}

} // namespace kvadron::ymtool
