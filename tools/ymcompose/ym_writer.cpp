#include "tools/ymcompose/ym_writer.h"

#include "formats/YmEffectFrame.h"

#include <stdexcept>

namespace ymcompose {

std::vector<std::uint8_t> writeYmFile(const YmFileContent& content) {
    if (content.frames.empty() || content.loopFrame >= content.frames.size()) {
        throw std::invalid_argument("a song needs frames and a loop frame among them");
    }
    if (content.digidrums.size() > kvadron::DrumNumberBits + 1u) {
        throw std::invalid_argument("a song holds at most 32 digidrums");
    }
    YmImage image;
    image.magic = content.kind == YmKind::Ym6 ? "YM6!" : "YM5!";
    image.attributes = kInterleavedAttribute;
    image.chipClock = kvadron::SongChipClock;
    image.frameRate = kvadron::SongFrameRate;
    image.loopFrame = content.loopFrame;
    image.drums = content.digidrums;
    image.name = content.title;
    image.author = content.author;
    image.comment = content.comment;
    image.frames = content.frames;
    image.trailer = "End!"; // customary; readers stop at the frame data
    return writeYmImage(image);
}

} // namespace ymcompose
