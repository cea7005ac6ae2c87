// "YM5!"/"YM6!" header: numbers, digidrums, texts and the conversion of the drum samples.
#include <algorithm>
#include <array>

#include "chip/VolumeTables.h"
#include "formats/Bytes.h"
#include "formats/YmSongFormat.h"
#include "player/CYmEngineSongHeader.h"

namespace kvadron {

namespace {

std::uint32_t loadField(const std::uint8_t* header, SongHeaderField field) {
    return field.Size == 4 ? loadBe32(header + field.At) : loadBe16(header + field.At);
}

// Turns a field of the header copy into native (little-endian) order and gives its value.
std::uint32_t swapField(std::array<std::uint8_t, EffectSongHeaderSize>& header,
                        SongHeaderField field) {
    const std::uint32_t value = loadField(header.data(), field);
    const auto first = header.begin() + static_cast<std::ptrdiff_t>(field.At);
    std::reverse(first, first + static_cast<std::ptrdiff_t>(field.Size));
    return value;
}

// One zero-ended text from `offset`; false if the block ends first. The text is taken only if
// the record did not hold one already. Leaves `offset` on the zero byte.
bool readText(std::span<const std::uint8_t> image, std::size_t& offset, std::string& text) {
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

bool isBlank(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

void trimBlanks(std::string& text) {
    const auto first = std::find_if_not(text.begin(), text.end(), isBlank);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), isBlank).base();
    text = first < last ? std::string(first, last) : std::string();
}

// Song name, author and comment, each ended by a zero byte.
bool readTexts(std::span<const std::uint8_t> image, std::size_t& offset, CYmSong& song) {
    if (!readText(image, offset, song.SongName)) {
        return false;
    }
    ++offset;
    if (!readText(image, offset, song.Author)) {
        return false;
    }
    ++offset;
    const bool commentWasEmpty = song.Comment.empty();
    if (!readText(image, offset, song.Comment)) {
        return false;
    }
    ++offset;
    if (commentWasEmpty) {
        trimBlanks(song.Comment);
    }
    return true;
}

void convertDrumSamples(std::span<std::uint8_t> image, const std::vector<DigiDrum>& drums) {
    const std::uint8_t attributes = image[AttributeByteAt];
    if ((attributes & RawSamplesBit) != 0) {
        return;
    }
    const bool signedSamples = (attributes & SignedSamplesBit) != 0;
    std::array<std::uint8_t, 256> levels{};
    for (int byte = 0; byte < 256; ++byte) {
        const int value = signedSamples ? (byte ^ 0x80) : byte; // signed + 128
        levels[static_cast<std::size_t>(byte)] = sampleLevel(static_cast<std::uint8_t>(value));
    }
    for (const DigiDrum& drum : drums) {
        const auto at = static_cast<std::size_t>(drum.Data - image.data());
        for (std::uint8_t& sample : image.subspan(at, static_cast<std::size_t>(drum.Size))) {
            sample = levels[sample];
        }
    }
}

} // namespace

std::uint8_t sampleLevel(std::uint8_t value) {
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

bool parseEffectSongHeader(CYmEngine& engine, std::span<std::uint8_t> image, YmSongKind kind) {
    const std::size_t size = image.size();
    if (size < EffectSongHeaderSize) {
        return false;
    }
    CYmSong& song = *engine.Song;
    engine.Range.Kind = kind;
    std::copy_n(image.begin(), EffectSongHeaderSize, engine.SongHeader.begin());

    const auto loopFrame = static_cast<std::int32_t>(swapField(engine.SongHeader, LoopFrameField));
    if (engine.Range.LoopFrame == -1) {
        engine.Range.LoopFrame = loopFrame;
    }
    engine.FrameCount = static_cast<std::int32_t>(swapField(engine.SongHeader, FrameCountField));
    const std::uint32_t frameRate = swapField(engine.SongHeader, FrameRateField);
    const std::uint32_t chipClock = swapField(engine.SongHeader, ChipClockField);
    if (song.HeaderClock == -2) {
        song.HeaderClock = static_cast<std::int32_t>(chipClock);
    }
    if (song.HeaderRate == -2) {
        song.HeaderRate = static_cast<std::int32_t>(frameRate * 1000);
    }

    std::size_t offset = loadField(image.data(), ExtraSizeField) + EffectSongHeaderSize;
    engine.DigiDrums.assign(loadField(image.data(), DrumCountField), DigiDrum{});
    for (DigiDrum& drum : engine.DigiDrums) {
        if (offset > size || size - offset < DrumSizeBytes) {
            return false;
        }
        drum.Size = static_cast<std::int32_t>(loadBe32(&image[offset]));
        offset += DrumSizeBytes;
        if (drum.Size < 0 || static_cast<std::size_t>(drum.Size) > size - offset) {
            return false;
        }
        drum.Data = image.data() + offset;
        offset += static_cast<std::size_t>(drum.Size);
    }
    if (offset > size || !readTexts(image, offset, song)) {
        return false;
    }
    engine.DataOffset = static_cast<std::int32_t>(offset);

    // The register data must hold every frame the header counts.
    if (engine.FrameCount < 1 ||
        static_cast<std::uint64_t>(engine.FrameCount) * EffectFrameBytes > size - offset) {
        return false;
    }
    convertDrumSamples(image, engine.DigiDrums);
    return true;
}

} // namespace kvadron
