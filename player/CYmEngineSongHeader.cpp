// "YM5!"/"YM6!" header: numbers, digidrums, texts and the conversion of the drum samples.
#include <algorithm>
#include <array>

#include "chip/VolumeTables.h"
#include "player/CYmEngineSongHeader.h"

namespace kvadron {

namespace {

// Offsets of the header fields.
constexpr std::size_t FrameCountAt = 12;
constexpr std::size_t AttributeByteAt = 19; // low byte of the big-endian attribute word
constexpr std::size_t DrumCountAt = 20;
constexpr std::size_t ChipClockAt = 22;
constexpr std::size_t FrameRateAt = 26;
constexpr std::size_t LoopFrameAt = 28;
constexpr std::size_t ExtraSizeAt = 32;
constexpr std::size_t RegistersPerFrame = 16;

constexpr std::uint8_t SignedSamplesBit = 2;
constexpr std::uint8_t RawSamplesBit = 4;

std::uint32_t LoadLe(const std::uint8_t* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = value << 8 | bytes[i];
    }
    return value;
}

void StoreLe(std::uint8_t* bytes, int count, std::uint32_t value) {
    for (int i = 0; i < count; ++i) {
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// Swaps a header field in place and gives its value.
std::uint32_t SwapField(std::array<std::uint8_t, 34>& header, std::size_t at, int count) {
    const std::uint32_t value = CYmEngine::SwapBytes(LoadLe(header.data() + at, count), count);
    StoreLe(header.data() + at, count, value);
    return value;
}

// One zero-ended text from `offset`; false if the block ends first. The text is taken only if
// the record did not hold one already. Leaves `offset` on the zero byte.
bool ReadText(std::span<const std::uint8_t> image, std::size_t& offset, std::string& text) {
    const auto end = std::find(image.begin() + static_cast<std::ptrdiff_t>(offset), image.end(),
                               std::uint8_t{0});
    if (end == image.end()) {
        return false;
    }
    const auto zeroAt = static_cast<std::size_t>(end - image.begin());
    if (text.empty()) {
        text.assign(image.begin() + static_cast<std::ptrdiff_t>(offset), end);
    }
    offset = zeroAt;
    return true;
}

bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

void TrimBlanks(std::string& text) {
    const auto first = std::find_if_not(text.begin(), text.end(), IsBlank);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), IsBlank).base();
    text = first < last ? std::string(first, last) : std::string();
}

// Song name, author and comment, each ended by a zero byte.
bool ReadTexts(std::span<const std::uint8_t> image, std::size_t& offset, CYmSong& song) {
    if (!ReadText(image, offset, song.SongName)) {
        return false;
    }
    ++offset;
    if (!ReadText(image, offset, song.Author)) {
        return false;
    }
    ++offset;
    const bool commentWasEmpty = song.Comment.empty();
    if (!ReadText(image, offset, song.Comment)) {
        return false;
    }
    ++offset;
    if (commentWasEmpty) {
        TrimBlanks(song.Comment);
    }
    return true;
}

void ConvertDrumSamples(std::span<std::uint8_t> image, const std::vector<DigiDrum>& drums) {
    const std::uint8_t attributes = image[AttributeByteAt];
    if ((attributes & RawSamplesBit) != 0) {
        return;
    }
    const bool signedSamples = (attributes & SignedSamplesBit) != 0;
    std::array<std::uint8_t, 256> levels{};
    for (int byte = 0; byte < 256; ++byte) {
        const int value = signedSamples ? (byte ^ 0x80) : byte; // signed + 128
        levels[static_cast<std::size_t>(byte)] = SampleLevel(static_cast<std::uint8_t>(value));
    }
    for (const DigiDrum& drum : drums) {
        const auto at = static_cast<std::size_t>(drum.Data - image.data());
        for (std::uint8_t& sample : image.subspan(at, static_cast<std::size_t>(drum.Size))) {
            sample = levels[sample];
        }
    }
}

} // namespace

std::uint8_t SampleLevel(std::uint8_t value) {
    const std::uint32_t h = 257u * value; // value / 255 * 65535, exactly
    std::size_t k = 1;
    while (k < LevelSteps && h > VolumeTable[k]) {
        k += 2;
    }
    // The nearer of the two odd steps; an equal distance keeps the upper one.
    if (k > 1 && h - VolumeTable[k - 2] < VolumeTable[k] - h) {
        k -= 2;
    }
    return static_cast<std::uint8_t>(k / 2);
}

bool ParseEffectSongHeader(CYmEngine& engine, std::span<std::uint8_t> image, std::uint8_t kind) {
    const std::size_t size = image.size();
    if (size < EffectSongHeaderSize) {
        return false;
    }
    CYmSong& song = *engine.Song;
    engine.SongKind = kind;
    song.Kind = kind;
    std::copy_n(image.begin(), EffectSongHeaderSize, engine.SongHeader.begin());

    engine.LoopFrame = static_cast<std::int32_t>(SwapField(engine.SongHeader, LoopFrameAt, 4));
    if (song.LoopFrame == -1) {
        song.LoopFrame = engine.LoopFrame;
    } else {
        engine.LoopFrame = song.LoopFrame;
    }
    engine.FrameCount = static_cast<std::int32_t>(SwapField(engine.SongHeader, FrameCountAt, 4));
    const std::uint32_t frameRate = SwapField(engine.SongHeader, FrameRateAt, 2);
    const std::uint32_t chipClock = SwapField(engine.SongHeader, ChipClockAt, 4);
    if (song.HeaderClock == -2) {
        song.HeaderClock = static_cast<std::int32_t>(chipClock);
    }
    if (song.HeaderRate == -2) {
        song.HeaderRate = static_cast<std::int32_t>(frameRate * 1000);
    }

    const auto& header = engine.SongHeader;
    std::size_t offset =
        CYmEngine::SwapBytes(LoadLe(header.data() + ExtraSizeAt, 2), 2) + EffectSongHeaderSize;
    const std::uint32_t drumCount = CYmEngine::SwapBytes(LoadLe(header.data() + DrumCountAt, 2), 2);
    engine.DigiDrums.assign(drumCount, DigiDrum{});
    for (DigiDrum& drum : engine.DigiDrums) {
        if (offset > size || size - offset < 4) {
            return false;
        }
        drum.Size = static_cast<std::int32_t>(CYmEngine::SwapBytes(LoadLe(&image[offset], 4), 4));
        offset += 4;
        if (drum.Size < 0 || static_cast<std::size_t>(drum.Size) > size - offset) {
            return false;
        }
        drum.Data = image.data() + offset;
        offset += static_cast<std::size_t>(drum.Size);
    }
    if (offset > size || !ReadTexts(image, offset, song)) {
        return false;
    }
    engine.DataOffset = static_cast<std::int32_t>(offset);

    // The register data must hold every frame the header counts.
    if (engine.FrameCount < 1 ||
        static_cast<std::uint64_t>(engine.FrameCount) * RegistersPerFrame > size - offset) {
        return false;
    }
    ConvertDrumSamples(image, engine.DigiDrums);
    return true;
}

} // namespace kvadron
