// The song parser: recognises the kind, sets the layout, the fill routine and the play range.
#include <cstring>
#include <limits>

#include "player/CYmDecruncher.h"
#include "player/CYmEngine.h"
#include "player/CYmEngineSongHeader.h"

namespace kvadron {

namespace {

constexpr std::uint32_t SongChipClock = 2'000'000;
constexpr std::size_t MagicSize = 4;
constexpr std::size_t PlainFrameBytes = 14;
constexpr std::size_t LoopFieldSize = 4;

bool HasMagic(std::span<const std::uint8_t> image, const char* magic) {
    return image.size() >= MagicSize && std::memcmp(image.data(), magic, MagicSize) == 0;
}

std::uint32_t LoadLe32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

} // namespace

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
    return ParseSongImage(Decruncher->unpackedBytes());
}

bool CYmEngine::ParseSongImage(std::span<std::uint8_t> image) {
    SongImage = image;
    const std::size_t size = image.size();
    // Offsets and sizes are 32-bit signed numbers throughout the layout.
    if (size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        return false;
    }

    if (HasMagic(image, "YM2!") || HasMagic(image, "YM3!")) {
        SongKind = 0;
        FrameCount = static_cast<std::int32_t>((size - MagicSize) / PlainFrameBytes);
        DataOffset = static_cast<std::int32_t>(MagicSize);
    } else if (HasMagic(image, "YM3b")) {
        if (size < MagicSize + LoopFieldSize) {
            return false;
        }
        SongKind = 1;
        Song->Kind = 1;
        FrameCount =
            static_cast<std::int32_t>((size - MagicSize - LoopFieldSize) / PlainFrameBytes);
        LoopFrame = static_cast<std::int32_t>(LoadLe32(image.data() + size - LoopFieldSize));
        if (Song->LoopFrame == -1) {
            Song->LoopFrame = LoopFrame;
        } else {
            LoopFrame = Song->LoopFrame;
        }
        DataOffset = static_cast<std::int32_t>(MagicSize);
    } else if (HasMagic(image, "YM5!") || HasMagic(image, "YM6!")) {
        const std::uint8_t kind = HasMagic(image, "YM5!") ? 2 : 3;
        if (!ParseEffectSongHeader(*this, image, kind)) {
            return false;
        }
    } else {
        // Not a kind we play: no layout and no fill routine.
        SongKind = 4;
        Song->Kind = 4;
        return true;
    }
    if (FrameCount < 1) {
        return false;
    }

    switch (SongKind) {
    case 2:
        FillBuffer = &CYmEngine::FillYm5;
        break;
    case 3:
        FillBuffer = &CYmEngine::FillYm6;
        break;
    default:
        FillBuffer = &CYmEngine::FillPlain;
        break;
    }

    // Every song plays at the same clock, whatever its header states.
    SetChipClock(SongChipClock);
    BuildVolumeTables();

    // Play range. A loop frame outside the register data loops to the first frame, as a
    // negative one does.
    bool initialised = false;
    if (Song->LoopFrame < 0 || Song->LoopFrame >= FrameCount) {
        InitPlayRange();
        initialised = true;
        Song->LoopFrame = LoopFrame;
    } else {
        LoopFrame = Song->LoopFrame;
    }
    if (Song->EndFrame == 0) {
        if (!initialised) {
            InitPlayRange();
            LoopFrame = Song->LoopFrame;
        }
        Song->EndFrame = EndFrame;
    } else {
        DurationMs = DurationMsFor(static_cast<std::uint32_t>(Song->EndFrame), FrameRate);
        EndFrame = Song->EndFrame;
    }
    return true;
}

} // namespace kvadron
