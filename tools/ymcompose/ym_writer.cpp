#include "tools/ymcompose/ym_writer.h"

#include "formats/YmEffectFrame.h"

#include <stdexcept>

namespace ymcompose {

std::vector<std::uint8_t> writeYmFile(const YmFileContent& content) {
    if (content.Frames.empty() || content.LoopFrame >= content.Frames.size()) {
        throw std::invalid_argument("a song needs frames and a loop frame among them");
    }
    if (content.Digidrums.size() > kvadron::DrumNumberBits + 1u) {
        throw std::invalid_argument("a song holds at most 32 digidrums");
    }
    YmImage image;
    image.Magic = content.Kind == YmKind::Ym6 ? "YM6!" : "YM5!";
    image.Attributes = InterleavedAttribute;
    image.ChipClock = kvadron::SongChipClock;
    image.FrameRate = kvadron::SongFrameRate;
    image.LoopFrame = content.LoopFrame;
    image.Drums = content.Digidrums;
    image.Name = content.Title;
    image.Author = content.Author;
    image.Comment = content.Comment;
    image.Frames = content.Frames;
    image.Trailer = kvadron::SongEndMarker;
    return writeYmImage(image);
}

} // namespace ymcompose
