#include "tools/ymtool/SongFile.h"

#include "formats/YmSongFormat.h"
#include "platform/text/FileErrors.h"
#include "player/CYmDecruncher.h"
#include "tools/ymtool/CommandFiles.h"
#include "tools/ymtool/RefusalText.h"

namespace kvadron::ymtool {

namespace {

std::string whyNotLoaded(CYmDecruncher::Refusal refusal) {
    if (refusal != CYmDecruncher::Refusal::None) {
        return refusalText(refusal);
    }
    return "refused by the song loader: its sizes, texts or frame count run past the end of "
           "the data, or it has no frames";
}

// "YM2!, YM3!, YM3b, YM5! or YM6!"
std::string knownMagics() {
    std::string list;
    for (std::size_t i = 0; i < SongMagics.size(); ++i) {
        if (i > 0) {
            list += i + 1 < SongMagics.size() ? ", " : " or ";
        }
        list += SongMagics[i].Magic;
    }
    return list;
}

} // namespace

std::unique_ptr<CYmEngine> loadSong(const std::string& path,
                                    const std::function<void(CYmEngine&)>& configure,
                                    audio::WaveOut* soundCard) {
    auto engine = soundCard != nullptr ? std::make_unique<CYmEngine>(*soundCard)
                                       : std::make_unique<CYmEngine>();
    if (configure) {
        configure(*engine);
    }
    try {
        if (!engine->LoadSong(path)) {
            throw CommandError(path + ": " + whyNotLoaded(engine->Decruncher->refusal()));
        }
    } catch (const InOutError& error) {
        throw CommandError(error.what());
    }
    if (engine->FillBuffer == nullptr) {
        throw CommandError(path + ": not a " + knownMagics() + " song");
    }
    return engine;
}

std::string songMagic(const CYmEngine& engine) {
    if (engine.SongImage.size() < SongMagicSize) {
        return {};
    }
    return {engine.SongImage.begin(), engine.SongImage.begin() + SongMagicSize};
}

} // namespace kvadron::ymtool
