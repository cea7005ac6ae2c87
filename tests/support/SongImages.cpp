#include "tests/support/SongImages.h"

#include "formats/Bytes.h"
#include "tests/support/FileBytes.h"
#include "tools/lhapack/LhaPack.h"

namespace kvadron::songtest {

Frame quietFrame() {
    Frame frame{};
    frame[7] = 0x3F;
    frame[13] = 255;
    return frame;
}

Frame levelFrame(int channel, std::uint8_t level) {
    Frame frame = quietFrame();
    frame[static_cast<std::size_t>(8 + channel)] = level;
    return frame;
}

std::vector<std::uint8_t> plainImage(std::string_view magic, const std::vector<Frame>& frames) {
    std::vector<std::uint8_t> out(magic.begin(), magic.end());
    ymcompose::appendRegisterStreams(out, frames, 14);
    return out;
}

std::vector<std::uint8_t> toneSweepImage(int frames) {
    std::vector<Frame> list;
    for (int i = 0; i < frames; ++i) {
        Frame frame = levelFrame(0, static_cast<std::uint8_t>(6 + i % 10));
        frame[0] = static_cast<std::uint8_t>(40 + i); // tone A's period, low byte
        frame[7] = 0x3E;                              // mixer: tone A on
        list.push_back(frame);
    }
    return plainImage("YM3!", list);
}

std::vector<std::uint8_t> ym3bImage(const std::vector<Frame>& frames, std::uint32_t loopFrame) {
    std::vector<std::uint8_t> out = plainImage("YM3b", frames);
    appendLe32(out, loopFrame);
    return out;
}

std::vector<std::uint8_t> effectImage(const EffectSong& song) {
    return ymcompose::writeYmImage(song);
}

std::size_t effectDataOffset(const EffectSong& song) {
    return ymcompose::ymFrameDataOffset(song);
}

PackedSong::PackedSong(const std::vector<std::uint8_t>& image) : File(Folder / "song.ym") {
    testing::writeBytes(File, lhapack::packLh5Archive(image, "song.ym"));
}

bool startImage(CYmEngine& engine, std::vector<std::uint8_t>& image) {
    if (!engine.parseSongImage(image)) {
        return false;
    }
    engine.SongLoaded = 1;
    engine.Rewind();
    return true;
}

std::vector<std::int16_t> render(CYmEngine& engine, std::size_t maxValues) {
    std::vector<std::int16_t> values;
    while (values.size() < maxValues && engine.FillBuffer != nullptr && engine.SongEnded == 0) {
        const std::uint32_t written = engine.fillInto(engine.Buffer1.get());
        const auto* samples = reinterpret_cast<const std::int16_t*>(engine.Buffer1.get());
        values.insert(values.end(), samples, samples + written);
        if (written == 0) {
            break;
        }
    }
    if (values.size() > maxValues) {
        values.resize(maxValues);
    }
    return values;
}

} // namespace kvadron::songtest
