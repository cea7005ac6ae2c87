#include "player/library/SongHandle.h"

#include <algorithm>
#include <cstring>

#include "platform/text/Cp1251.h"
#include "player/CYmSong.h"

namespace kvadron::library {

namespace {

constexpr float FloatScale = 1.0f / 32768.0f;

kvym_kind kindOf(std::span<const std::uint8_t> image) {
    const std::string_view magic(reinterpret_cast<const char*>(image.data()), SongMagicSize);
    if (magic == "YM2!") {
        return KVYM_KIND_YM2;
    }
    switch (songKindOf(image)) {
    case YmSongKind::Ym3b:
        return KVYM_KIND_YM3B;
    case YmSongKind::Ym5:
        return KVYM_KIND_YM5;
    case YmSongKind::Ym6:
        return KVYM_KIND_YM6;
    default:
        return KVYM_KIND_YM3;
    }
}

} // namespace

SongPlayback::SongPlayback(const kvym_options& options)
    : Options(options), Channels(options.channels),
      Engine(std::make_unique<CYmEngine>(CYmEngine::RenderOnly{})),
      Buffer(std::make_unique<std::uint8_t[]>(CYmEngine::BufferBytes)) {
    Engine->setSampleRate(options.sample_rate);
    const std::uint8_t bits = options.format == KVYM_SAMPLE_U8 ? 8 : 16;
    Engine->setOutputFormat(static_cast<std::int32_t>(options.channels), bits,
                            options.oversampling != 0 ? 1 : 0);
    Engine->SetLoop(options.loop != 0);
}

void SongPlayback::describe(bool packed) {
    const CYmEngine& e = *Engine;
    Name = fromCp1251(e.Song->SongName);
    Author = fromCp1251(e.Song->Author);
    Comment = fromCp1251(e.Song->Comment);
    Info.kind = kindOf(e.SongImage);
    Info.packed = packed ? 1 : 0;
    Info.frame_count = e.FrameCount;
    Info.loop_frame = e.Range.LoopFrame;
    Info.frame_rate = static_cast<std::int32_t>(e.FrameRate / 1000);
    Info.digidrum_count = static_cast<std::int32_t>(e.DigiDrums.size());
    Info.duration_ms = e.DurationMs;
    Info.name = Name.c_str();
    Info.author = Author.c_str();
    Info.comment = Comment.c_str();
    Info.length = measureOnePass();
    restart();
}

std::int64_t SongPlayback::measureOnePass() {
    Engine->SetLoop(false);
    Engine->Rewind();
    std::int64_t frames = 0;
    for (;;) {
        const std::uint32_t values = Engine->skipInto(Buffer.get());
        frames += values / Channels;
        if (values < Engine->Chip.OutCapacity) {
            break;
        }
    }
    Engine->SetLoop(Options.loop != 0);
    return frames;
}

void SongPlayback::restart() {
    Engine->Rewind();
    BufferValues = 0;
    ReadValue = 0;
    Position = 0;
    Ended = false;
}

bool SongPlayback::refill() {
    if (Ended) {
        return false;
    }
    BufferValues = Engine->fillInto(Buffer.get());
    ReadValue = 0;
    if (BufferValues == 0) {
        Ended = true;
        return false;
    }
    return true;
}

void SongPlayback::copyOut(void* out, std::uint32_t values) const {
    const std::uint8_t* from = Buffer.get() + std::size_t{ReadValue} * Engine->bytesPerValue();
    if (Options.format == KVYM_SAMPLE_F32) {
        const auto* samples = reinterpret_cast<const std::int16_t*>(from);
        auto* floats = static_cast<float*>(out);
        for (std::uint32_t i = 0; i < values; ++i) {
            floats[i] = static_cast<float>(samples[i]) * FloatScale;
        }
        return;
    }
    std::memcpy(out, from, std::size_t{values} * Engine->bytesPerValue());
}

std::int64_t SongPlayback::render(void* out, std::int64_t frames) {
    const std::size_t outValueBytes = Options.format == KVYM_SAMPLE_F32  ? sizeof(float)
                                      : Options.format == KVYM_SAMPLE_U8 ? 1
                                                                         : sizeof(std::int16_t);
    auto* to = static_cast<std::uint8_t*>(out);
    std::int64_t written = 0;
    while (written < frames) {
        if (ReadValue == BufferValues && !refill()) {
            break;
        }
        const std::int64_t available = (BufferValues - ReadValue) / Channels;
        const auto taken = static_cast<std::uint32_t>(std::min(available, frames - written));
        const std::uint32_t values = taken * Channels;
        copyOut(to, values);
        to += std::size_t{values} * outValueBytes;
        ReadValue += values;
        written += taken;
    }
    Position += written;
    return written;
}

void SongPlayback::seek(std::int64_t target) {
    restart();
    if (Options.loop == 0 && target >= Info.length) {
        // Past the end of a song that does not loop: nothing is left to render.
        Position = Info.length;
        Ended = true;
        return;
    }
    // Whole buffers before the target pass without mixing; the engine then stands where a
    // render would, and the buffer that holds the target is filled for real.
    const std::int64_t perBuffer = framesPerBuffer();
    while (target - Position >= perBuffer) {
        const std::uint32_t values = Engine->skipInto(Buffer.get());
        Position += values / Channels;
        if (values < Engine->Chip.OutCapacity) {
            Ended = true;
            return;
        }
    }
    if (!refill()) {
        return;
    }
    const std::int64_t skipped = std::min<std::int64_t>(target - Position, BufferValues / Channels);
    ReadValue = static_cast<std::uint32_t>(skipped) * Channels;
    Position += skipped;
}

} // namespace kvadron::library
