#include "tests/song/SongImages.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "tools/lhapack/LhaPack.h"

namespace kvadron::songtest {

namespace {

void AppendBe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

void AppendText(std::vector<std::uint8_t>& out, std::string_view text) {
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

void AppendStreams(std::vector<std::uint8_t>& out, const std::vector<Frame>& frames, int regs) {
    for (int r = 0; r < regs; ++r) {
        for (const Frame& frame : frames) {
            out.push_back(frame[static_cast<std::size_t>(r)]);
        }
    }
}

} // namespace

Frame QuietFrame() {
    Frame frame{};
    frame[7] = 0x3F;
    frame[13] = 255;
    return frame;
}

Frame LevelFrame(int channel, std::uint8_t level) {
    Frame frame = QuietFrame();
    frame[static_cast<std::size_t>(8 + channel)] = level;
    return frame;
}

std::vector<std::uint8_t> PlainImage(std::string_view magic, const std::vector<Frame>& frames) {
    std::vector<std::uint8_t> out(magic.begin(), magic.end());
    AppendStreams(out, frames, 14);
    return out;
}

std::vector<std::uint8_t> Ym3bImage(const std::vector<Frame>& frames, std::uint32_t loopFrame) {
    std::vector<std::uint8_t> out = PlainImage("YM3b", frames);
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(loopFrame >> (8 * i)));
    }
    return out;
}

std::vector<std::uint8_t> EffectImage(const EffectSong& song) {
    std::vector<std::uint8_t> out(song.magic.begin(), song.magic.end());
    const std::string_view check = "LeOnArD!";
    out.insert(out.end(), check.begin(), check.end());
    const auto stated = song.statedFrames >= 0 ? static_cast<std::uint32_t>(song.statedFrames)
                                               : static_cast<std::uint32_t>(song.frames.size());
    AppendBe(out, stated, 4);
    AppendBe(out, song.attributes, 4);
    AppendBe(out, static_cast<std::uint32_t>(song.drums.size()), 2);
    AppendBe(out, song.chipClock, 4);
    AppendBe(out, song.frameRate, 2);
    AppendBe(out, song.loopFrame, 4);
    AppendBe(out, static_cast<std::uint32_t>(song.extra.size()), 2);
    out.insert(out.end(), song.extra.begin(), song.extra.end());
    for (const auto& drum : song.drums) {
        AppendBe(out, static_cast<std::uint32_t>(drum.size()), 4);
        out.insert(out.end(), drum.begin(), drum.end());
    }
    AppendText(out, song.name);
    AppendText(out, song.author);
    AppendText(out, song.comment);
    if ((song.attributes & 1) != 0) {
        AppendStreams(out, song.frames, 16);
    } else {
        for (const Frame& frame : song.frames) {
            out.insert(out.end(), frame.begin(), frame.end());
        }
    }
    return out;
}

std::size_t EffectDataOffset(const EffectSong& song) {
    std::size_t offset = 34 + song.extra.size();
    for (const auto& drum : song.drums) {
        offset += 4 + drum.size();
    }
    return offset + song.name.size() + song.author.size() + song.comment.size() + 3;
}

PackedSong::PackedSong(const std::vector<std::uint8_t>& image) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kvadron-song-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    Folder = pattern;
    File = Folder / "song.ym";
    const std::vector<std::uint8_t> packed = lhapack::packLh5Archive(image, "song.ym");
    std::ofstream out(File, std::ios::binary);
    out.write(reinterpret_cast<const char*>(packed.data()),
              static_cast<std::streamsize>(packed.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + File.string());
    }
}

PackedSong::~PackedSong() {
    std::error_code ignored;
    std::filesystem::remove_all(Folder, ignored);
}

bool StartImage(CYmEngine& engine, std::vector<std::uint8_t>& image) {
    if (!engine.ParseSongImage(image)) {
        return false;
    }
    engine.SongLoaded = 1;
    engine.Rewind();
    return true;
}

std::vector<std::int16_t> Render(CYmEngine& engine, std::size_t maxValues) {
    std::vector<std::int16_t> values;
    while (values.size() < maxValues && engine.FillBuffer != nullptr && engine.SongEnded == 0) {
        const std::uint32_t written = engine.FillInto(engine.Buffer1.get());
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
