#include "player/library/SongHandle.h"

#include <algorithm>
#include <cstring>

#include "platform/text/Cp1251.h"
#include "player/CYmSong.h"

namespace kvadron::library {

namespace {

constexpr float FloatScale = 1.0f / 32768.0f;

// A second of output between the kept states at first; a seek then skips at most that much.
constexpr std::int64_t FirstMarkSeconds = 1;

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
      Buffer(std::make_unique<std::uint8_t[]>(CYmEngine::BufferBytes)),
      Marks(std::make_unique<PlaybackSnapshot[]>(MaxMarks)),
      MarkSpacing(FirstMarkSeconds * options.sample_rate) {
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

std::uint32_t SongPlayback::maxFrames() const {
    return CYmEngine::BufferBytes / (Engine->bytesPerValue() * Channels);
}

std::uint32_t SongPlayback::framesBeforeNextMark(std::int64_t frames) const {
    const std::int64_t nextMark = static_cast<std::int64_t>(MarkCount) * MarkSpacing;
    if (nextMark > Position) {
        frames = std::min(frames, nextMark - Position);
    }
    return static_cast<std::uint32_t>(std::min<std::int64_t>(frames, maxFrames()));
}

void SongPlayback::markIfDue() {
    // A state at the end of a song that does not loop differs from a looping one's; marks are
    // shared by both, so none is kept there.
    if (Position != static_cast<std::int64_t>(MarkCount) * MarkSpacing || Engine->SongEnded != 0) {
        return;
    }
    if (MarkCount == MaxMarks) {
        for (std::size_t i = 1; i < MaxMarks / 2; ++i) {
            Marks[i] = Marks[2 * i];
        }
        MarkCount = MaxMarks / 2;
        MarkSpacing *= 2;
        if (Position != static_cast<std::int64_t>(MarkCount) * MarkSpacing) {
            return;
        }
    }
    Engine->saveSnapshot(Marks[MarkCount]);
    MarkCount += 1;
}

std::uint32_t SongPlayback::fillFrames(std::uint8_t* out, std::uint32_t frames, bool skip) {
    const std::uint32_t capacity = frames * Channels;
    Engine->Chip.OutCapacity = capacity;
    const std::uint32_t values = skip ? Engine->skipInto(out) : Engine->fillInto(out);
    if (values < capacity) {
        Ended = true;
    }
    Position += values / Channels;
    markIfDue();
    return values / Channels;
}

std::int64_t SongPlayback::measureOnePass() {
    Engine->SetLoop(false);
    restart();
    markIfDue();
    while (!Ended) {
        fillFrames(Buffer.get(), framesBeforeNextMark(maxFrames()), true);
    }
    Engine->SetLoop(Options.loop != 0);
    return Position;
}

void SongPlayback::restart() {
    Engine->Rewind();
    Position = 0;
    Ended = false;
}

std::int64_t SongPlayback::render(void* out, std::int64_t frames) {
    auto* to = static_cast<std::uint8_t*>(out);
    std::int64_t written = 0;
    while (written < frames && !Ended) {
        const std::uint32_t asked = framesBeforeNextMark(frames - written);
        if (Options.format == KVYM_SAMPLE_F32) {
            const std::uint32_t got = fillFrames(Buffer.get(), asked, false);
            const auto* samples = reinterpret_cast<const std::int16_t*>(Buffer.get());
            auto* floats = reinterpret_cast<float*>(to);
            for (std::uint32_t i = 0; i < got * Channels; ++i) {
                floats[i] = static_cast<float>(samples[i]) * FloatScale;
            }
            to += std::size_t{got} * Channels * sizeof(float);
            written += got;
        } else {
            const std::uint32_t got = fillFrames(to, asked, false);
            to += std::size_t{got} * Channels * Engine->bytesPerValue();
            written += got;
        }
    }
    return written;
}

void SongPlayback::seek(std::int64_t target) {
    if (Options.loop == 0 && target >= Info.length) {
        // Past the end of a song that does not loop: nothing is left to render.
        restart();
        Position = Info.length;
        Ended = true;
        return;
    }
    // From the nearest kept state at or before the target, skipping the rest without mixing.
    const auto mark =
        std::min<std::size_t>(static_cast<std::size_t>(target / MarkSpacing), MarkCount - 1);
    Engine->restoreSnapshot(Marks[mark]);
    Position = static_cast<std::int64_t>(mark) * MarkSpacing;
    Ended = false;
    while (Position < target && !Ended) {
        fillFrames(Buffer.get(), framesBeforeNextMark(target - Position), true);
    }
}

} // namespace kvadron::library
