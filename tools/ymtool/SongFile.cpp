#include "tools/ymtool/SongFile.h"

#include "platform/text/FileErrors.h"
#include "player/CYmDecruncher.h"
#include "tools/ymtool/CommandFiles.h"

namespace kvadron::ymtool {

namespace {

std::string whyNotUnpacked(CYmDecruncher::Refusal refusal) {
    using Refusal = CYmDecruncher::Refusal;
    switch (refusal) {
    case Refusal::Missing:
        return "no such file";
    case Refusal::OtherMethod:
        return "not an LHA archive packed with -lh5- (the player takes packed songs only)";
    case Refusal::BadHeader:
        return "damaged archive header";
    case Refusal::TooLarge:
        return "unpacked size larger than the packed data can hold";
    case Refusal::CorruptData:
        return "damaged packed data";
    case Refusal::CrcMismatch:
        return "unpacked data do not match the archive's CRC";
    case Refusal::None:
        break;
    }
    return "refused by the song loader: its sizes, texts or frame count run past the end of "
           "the data, or it has no frames";
}

} // namespace

std::unique_ptr<CYmEngine> loadSong(const std::string& path,
                                    const std::function<void(CYmEngine&)>& configure) {
    auto engine = std::make_unique<CYmEngine>();
    if (configure) {
        configure(*engine);
    }
    try {
        if (!engine->LoadSong(path)) {
            throw CommandError(path + ": " + whyNotUnpacked(engine->Decruncher->refusal()));
        }
    } catch (const InOutError& error) {
        throw CommandError(error.what());
    }
    if (engine->FillBuffer == nullptr) {
        throw CommandError(path + ": not a YM2!, YM3!, YM3b, YM5! or YM6! song");
    }
    return engine;
}

std::string songMagic(const CYmEngine& engine) {
    if (engine.SongImage.size() < 4) {
        return {};
    }
    return {engine.SongImage.begin(), engine.SongImage.begin() + 4};
}

} // namespace kvadron::ymtool
