// The YM song files that the player reads and our tools write: their kinds, the layouts of their
// register data and where each number of the "YM5!"/"YM6!" header stands (big-endian, offsets in
// the unpacked file).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "chip/ChipRegisters.h"

namespace kvadron {

// The kinds of song, by the magic that starts the file. The numbers are the ones the song record
// keeps and the tools show.
enum class YmSongKind : std::uint8_t {
    Ym3 = 0,          // "YM2!" or "YM3!": one stream of frame bytes per chip register
    Ym3b = 1,         // "YM3b": as "YM3!", followed by its loop frame
    Ym5 = 2,          // "YM5!": header, drum samples and texts, then 16 bytes a frame
    Ym6 = 3,          // "YM6!": as "YM5!", with two effects of any kind a frame
    Unrecognised = 4, // anything else: nothing to play
};

struct YmSongMagic {
    std::string_view Magic;
    YmSongKind Kind;
};

inline constexpr std::size_t SongMagicSize = 4;
inline constexpr std::array<YmSongMagic, 5> SongMagics = {{{"YM2!", YmSongKind::Ym3},
                                                           {"YM3!", YmSongKind::Ym3},
                                                           {"YM3b", YmSongKind::Ym3b},
                                                           {"YM5!", YmSongKind::Ym5},
                                                           {"YM6!", YmSongKind::Ym6}}};

// The kind whose magic starts `image`.
constexpr YmSongKind songKindOf(std::span<const std::uint8_t> image) {
    if (image.size() < SongMagicSize) {
        return YmSongKind::Unrecognised;
    }
    for (const YmSongMagic& known : SongMagics) {
        if (std::equal(known.Magic.begin(), known.Magic.end(), image.begin(),
                       [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; })) {
            return known.Kind;
        }
    }
    return YmSongKind::Unrecognised;
}

// "YM2!", "YM3!", "YM3b": the magic, then one stream of frame-count bytes per chip register.
inline constexpr std::size_t PlainFrameBytes = ChipRegisterCount;
// "YM3b": the loop frame, a little-endian 32-bit number in the last bytes of the file.
inline constexpr std::size_t LoopFieldSize = 4;

// Every song is written for, and played at, this chip clock (Hz) and frame rate (Hz), whatever
// clock or rate its header states.
inline constexpr std::uint32_t SongChipClock = 2'000'000;
inline constexpr std::uint16_t SongFrameRate = 50;

// "YM5!", "YM6!": a header of fixed size, the extra data it announces, the drum samples (each a
// 32-bit size, then its bytes), three zero-ended texts, then the frames: the 14 chip registers
// and two effect timer counts.
inline constexpr std::size_t EffectSongHeaderSize = 34;
inline constexpr std::size_t EffectFrameBytes = 16;
inline constexpr std::size_t DrumSizeBytes = 4;

// A big-endian number of the header: its offset and its size in bytes (2 or 4).
struct SongHeaderField {
    std::size_t At;
    std::size_t Size;
};

// After the magic, a fixed check string, which readers do not look at.
inline constexpr std::size_t CheckStringAt = 4;
inline constexpr std::string_view CheckString = "LeOnArD!";
inline constexpr SongHeaderField FrameCountField{12, 4};
inline constexpr SongHeaderField AttributesField{16, 4};
inline constexpr SongHeaderField DrumCountField{20, 2};
inline constexpr SongHeaderField ChipClockField{22, 4};
inline constexpr SongHeaderField FrameRateField{26, 2};
inline constexpr SongHeaderField LoopFrameField{28, 4};
inline constexpr SongHeaderField ExtraSizeField{32, 2};

// The lowest byte of the big-endian attribute word; no other byte of it is read.
inline constexpr std::size_t AttributeByteAt = AttributesField.At + AttributesField.Size - 1;
// Register data stored register by register (else frame by frame).
inline constexpr std::uint8_t InterleavedBit = 1;
// Drum samples: signed 8-bit when set (and RawSamplesBit is clear), else unsigned.
inline constexpr std::uint8_t SignedSamplesBit = 2;
// Drum samples already hold chip levels: no conversion.
inline constexpr std::uint8_t RawSamplesBit = 4;

// Writers customarily end the file with this marker after the frames; readers stop before it.
inline constexpr std::string_view SongEndMarker = "End!";

} // namespace kvadron
