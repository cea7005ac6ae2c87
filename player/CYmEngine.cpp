#include "player/CYmEngine.h"

#include <exception>

#include "platform/audio/NoWaveOut.h"
#include "player/CYmDecruncher.h"

namespace kvadron {

std::atomic<CYmEngine*> ActiveEngine{nullptr};

namespace {

audio::WaveOut& noSoundOutput() {
    static audio::NoWaveOut none; // holds no state: every call fails the same way
    return none;
}

} // namespace

CYmEngine::CYmEngine() : CYmEngine(noSoundOutput()) {}

CYmEngine::CYmEngine(audio::WaveOut& waveOut) : CYmEngine(waveOut, true) {}

CYmEngine::CYmEngine(RenderOnly) : CYmEngine(noSoundOutput(), false) {}

CYmEngine::CYmEngine(audio::WaveOut& waveOut, bool becomeActive)
    : Stream(std::make_unique<StreamMemory>()), Buffer1(Stream->Buffer1), Buffer2(Stream->Buffer2),
      Header1(Stream->Header1), Header2(Stream->Header2), Wave(waveOut) {
    if (becomeActive) {
        ActiveEngine = this;
    }
    Song = std::make_unique<CYmSong>(Range);
    Decruncher = std::make_unique<CYmDecruncher>();
    Buffer1 = std::make_unique<std::uint8_t[]>(BufferBytes);
    Buffer2 = std::make_unique<std::uint8_t[]>(BufferBytes);
    SetDefaults();
}

CYmEngine::~CYmEngine() {
    // The device must give both buffers back before they go. A failure has no one to tell here.
    try {
        Stop();
    } catch (const std::exception&) {
    }
    if (stillHeldByDevice()) {
        keepUntilExit(std::move(Stream));
    } else {
        Buffer1.reset();
        Buffer2.reset();
    }
    Song.reset();
    Decruncher.reset();
    // Clear the unit variable only if it still names this engine.
    CYmEngine* self = this;
    ActiveEngine.compare_exchange_strong(self, nullptr);
}

void CYmEngine::SetDefaults() {
    Rewind();
    MasterVolume = 255;
    MasterVolumeMax = 255;
    SampleRate = 44100;
    FrameRate = SongFrameRate * 1000u; // millihertz
    // Clock, timer clock, tick step and frame ticks; the frame rate must be set first.
    SetChipClock(1773400);
    FrameSamplesExact = frameSamplesExactFor(SampleRate, FrameRate);
    FrameSamples = static_cast<std::uint16_t>(roundHalfEven(FrameSamplesExact));
    Pans = {255, 13, 170, 170, 13, 255};
    // 16-bit stereo in chip ticks: writer, buffer capacity and level tables.
    setOutputFormat(2, 16, 1);
    Playing = 0;
    SongLoaded = 0;
    Loop = 0;
    Song->Clear();
}

void CYmEngine::Rewind() {
    switch (Range.Kind) {
    case YmSongKind::Ym3:
    case YmSongKind::Ym3b:
        FrameCursor = 0;
        break;
    case YmSongKind::Ym5:
    case YmSongKind::Ym6:
        FrameCursor = 0;
        FxVoice1 = 0;
        FxVoice2 = 0;
        FxClock1 = 0;
        FxClock2 = 0;
        // A whole frame period already passed, so the first frame is decoded at once.
        FrameClock = Oversampling != 0 ? FrameTicksExact : FrameSamplesExact;
        FxLevel1 = 0;
        FxLevel2 = 0;
        FxStep1 = 0;
        FxStep2 = 0;
        break;
    case YmSongKind::Unrecognised:
        break;
    }
    Chip.ResetChip();
    if (Playing == 0) {
        Chip.ResetGenerators();
        Chip.ResetOutput(Buffer1.get());
        PlayedFrames = 0;
        SongEnded = 0;
    }
}

} // namespace kvadron
