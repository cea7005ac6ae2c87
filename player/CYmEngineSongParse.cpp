// The song parser: recognises the kind, sets the layout, the fill routine and the play range.
#include <limits>

#include "formats/Bytes.h"
#include "formats/YmSongFormat.h"
#include "player/CYmDecruncher.h"
#include "player/CYmEngine.h"
#include "player/CYmEngineSongHeader.h"

namespace kvadron {

std::uint32_t CYmEngine::SwapBytes(std::uint32_t value, int count) {
    std::uint32_t result = 0;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t byte = (value >> (8 * i)) & 0xFFu;
        result |= byte << (8 * (count - 1 - i));
    }
    return result;
}

bool CYmEngine::ParseSong() {
    // The parser is the block's one writer: it converts the drum samples in place, once per
    // unpack.
    return parseSongImage(Decruncher->unpackedBytes());
}

bool CYmEngine::parseSongImage(std::span<std::uint8_t> image) {
    SongImage = image;
    const std::size_t size = image.size();
    // Offsets and sizes are 32-bit signed numbers throughout the layout.
    if (size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        return false;
    }

    const YmSongKind kind = songKindOf(image);
    switch (kind) {
    case YmSongKind::Ym3:
        Range.Kind = kind;
        FrameCount = static_cast<std::int32_t>((size - SongMagicSize) / PlainFrameBytes);
        DataOffset = static_cast<std::int32_t>(SongMagicSize);
        break;
    case YmSongKind::Ym3b:
        if (size < SongMagicSize + LoopFieldSize) {
            return false;
        }
        Range.Kind = kind;
        FrameCount =
            static_cast<std::int32_t>((size - SongMagicSize - LoopFieldSize) / PlainFrameBytes);
        if (Range.LoopFrame == -1) {
            Range.LoopFrame =
                static_cast<std::int32_t>(loadLe32(image.data() + size - LoopFieldSize));
        }
        DataOffset = static_cast<std::int32_t>(SongMagicSize);
        break;
    case YmSongKind::Ym5:
    case YmSongKind::Ym6:
        if (!parseEffectSongHeader(*this, image, kind)) {
            return false;
        }
        break;
    case YmSongKind::Unrecognised:
        // Not a kind we play: no layout and no fill routine.
        Range.Kind = kind;
        return true;
    }
    if (FrameCount < 1) {
        return false;
    }

    switch (Range.Kind) {
    case YmSongKind::Ym5:
        FillBuffer = &CYmEngine::FillYm5;
        break;
    case YmSongKind::Ym6:
        FillBuffer = &CYmEngine::FillYm6;
        break;
    default:
        FillBuffer = &CYmEngine::FillPlain;
        break;
    }

    SetChipClock(SongChipClock);
    BuildVolumeTables();

    // Play range. A loop frame outside the register data loops to the first frame, as a
    // negative one does; an end frame of 0 plays every frame.
    if (Range.LoopFrame < 0 || Range.LoopFrame >= FrameCount) {
        Range.LoopFrame = 0;
    }
    if (Range.EndFrame == 0) {
        Range.EndFrame = FrameCount;
    }
    DurationMs = durationMsFor(static_cast<std::uint32_t>(Range.EndFrame), FrameRate);
    return true;
}

} // namespace kvadron
