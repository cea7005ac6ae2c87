// Tunes compiled by ymcompose, read back by the player's own parser and frame decoders: what the
// engine decodes from each frame (slot, channel, kind, parameter, timer rate, pitch) is what the
// tune asked for. The writer and the reader only share the effect frame's description, so a
// drift on either side shows here as a wrong kind, a wrong channel or a song off pitch or time.
#include "chip/ChipRegisters.h"
#include "formats/YmEffectFrame.h"
#include "player/CYmEngine.h"
#include "tests/tools/ymcompose/tune_sources.h"
#include "tools/ymcompose/compiler.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ymcompose {
namespace {

using kvadron::CYmEngine;
using kvadron::YmEffectKind;

// The compiler tests' effect tune with a second drum, of another rate, on slot 2 in its second
// row. Slot 1 takes the sid (A-4: 880 toggles a second) and then the buzzer (A-2: 110 restarts
// a second).
std::string everyEffect() {
    std::string source = testing::EffectTune;
    source.insert(source.find("instrument sid"), "sample tick\n"
                                                 "  length 12\n"
                                                 "  rate 5000\n"
                                                 "instrument tick\n"
                                                 "  digidrum tick\n"
                                                 "pattern beat2\n"
                                                 "  tick\n");
    const std::string_view secondRow = "rest | bass | rest";
    source.replace(source.find(secondRow), secondRow.size(), "rest | bass | beat2");
    return source;
}

// "YM5!" has no envelope restart: the second row leaves channel B at rest.
std::string ym5Tune() {
    std::string source = everyEffect();
    source.replace(source.find("YM6"), 3, "YM5");
    const std::string_view secondRow = "rest | bass | beat2";
    source.replace(source.find(secondRow), secondRow.size(), "rest | rest | beat2");
    return source;
}

struct SlotExpectation {
    std::size_t Frame;
    std::size_t Slot; // 0 = slot 1
    std::uint8_t Channel;
    YmEffectKind Kind;
    std::uint8_t Parameter; // level, drum number or envelope shape
    double EventsPerSecond; // what the tune asks of the timer
};

// A tone the tune plays: channel (0 = A) and frequency in the frame given.
struct PitchExpectation {
    std::size_t Frame;
    int Channel;
    double Hz;
};

struct EngineSlot {
    std::uint8_t Channel;
    YmEffectKind Kind;
    std::uint8_t Prescaler;
    std::uint8_t Parameter;
    double Period;
};

EngineSlot slotOf(const CYmEngine& e, std::size_t slot) {
    return slot == 0 ? EngineSlot{e.FxVoice1, e.FxKind1, e.FxPrescale1, e.FxValue1, e.FxPeriod1}
                     : EngineSlot{e.FxVoice2, e.FxKind2, e.FxPrescale2, e.FxValue2, e.FxPeriod2};
}

// Time units a second: chip ticks or output samples, as the engine counts them.
double unitsPerSecond(const CYmEngine& e) {
    return e.Oversampling != 0 ? static_cast<double>(e.ChipClock) / kvadron::ChipCyclesPerTick
                               : e.SampleRate;
}

// Within half a percent: the timer and tone settings are whole numbers.
void expectNear(double actual, double wanted, const std::string& what) {
    EXPECT_NEAR(actual / wanted, 1.0, 0.005) << what << ": " << actual << " for " << wanted;
}

void decodeNext(CYmEngine& engine) {
    const bool interleaved =
        (engine.SongImage[kvadron::AttributeByteAt] & kvadron::InterleavedBit) != 0;
    if (engine.Range.Kind == kvadron::YmSongKind::Ym6) {
        interleaved ? engine.DecodeYm6Interleaved() : engine.DecodeYm6Sequential();
    } else {
        interleaved ? engine.DecodeYm5Interleaved() : engine.DecodeYm5Sequential();
    }
}

// Compiles `source`, loads the bytes into an engine and decodes its frames one by one, checking
// the slots and tones that each frame should leave.
void expectRoundTrip(const std::string& source, kvadron::YmSongKind kind,
                     const std::vector<SlotExpectation>& slots,
                     const std::vector<PitchExpectation>& pitches) {
    std::vector<std::uint8_t> image = compileTuneSource(source);
    CYmEngine engine;
    ASSERT_TRUE(engine.parseSongImage(image));
    engine.Rewind();
    ASSERT_EQ(engine.Range.Kind, kind);
    ASSERT_EQ(engine.FrameCount, 4);
    ASSERT_EQ(engine.DigiDrums.size(), 2u);
    EXPECT_EQ(engine.DigiDrums[0].Size, 400); // boom: 40 ms at 10 kHz
    EXPECT_EQ(engine.DigiDrums[1].Size, 60);  // tick: 12 ms at 5 kHz

    for (std::size_t frame = 0; frame < 4; ++frame) {
        decodeNext(engine);
        for (const SlotExpectation& want : slots) {
            if (want.Frame != frame) {
                continue;
            }
            const std::string what =
                "frame " + std::to_string(frame) + " slot " + std::to_string(want.Slot + 1);
            const EngineSlot got = slotOf(engine, want.Slot);
            EXPECT_EQ(got.Channel, want.Channel) << what;
            EXPECT_EQ(got.Kind, want.Kind) << what;
            EXPECT_EQ(got.Parameter, want.Parameter) << what;
            EXPECT_NE(got.Prescaler, 0) << what;
            ASSERT_GT(got.Period, 0.0) << what;
            expectNear(unitsPerSecond(engine) / got.Period, want.EventsPerSecond, what);
            const int channel = want.Channel - 1;
            const auto& regs = engine.Chip.ChipRegs;
            if (want.Kind == YmEffectKind::Drum) {
                const std::uint8_t closed =
                    kvadron::toneOffBit(channel) | kvadron::noiseOffBit(channel);
                EXPECT_EQ(regs[kvadron::MixerRegister] & closed, closed) << what;
            }
            if (want.Kind == YmEffectKind::EnvelopeRestart) {
                EXPECT_NE(regs[kvadron::levelRegister(channel)] & kvadron::FollowEnvelopeBit, 0)
                    << what;
                // One saw of 32 envelope steps a restart.
                expectNear(unitsPerSecond(engine) / (32.0 * engine.Chip.envPeriod()),
                           want.EventsPerSecond, what + " envelope");
            }
        }
        for (const PitchExpectation& want : pitches) {
            if (want.Frame == frame) {
                // The square wave turns over every period ticks: two turns a cycle.
                expectNear(unitsPerSecond(engine) / (2.0 * engine.Chip.tonePeriod(want.Channel)),
                           want.Hz, "frame " + std::to_string(frame) + " tone");
            }
        }
    }
}

TEST(EngineRoundTrip, Ym6SlotsDecodeAsTheTuneAsks) {
    expectRoundTrip(everyEffect(), kvadron::YmSongKind::Ym6,
                    {
                        {0, 0, 1, YmEffectKind::Square, 12, 880.0},
                        {0, 1, 3, YmEffectKind::Drum, 0, 10000.0},
                        {2, 0, 2, YmEffectKind::EnvelopeRestart, 8, 110.0},
                        {2, 1, 3, YmEffectKind::Drum, 1, 5000.0},
                    },
                    {{0, 0, 440.0}, {2, 1, 110.0}});
}

TEST(EngineRoundTrip, Ym5SlotsDecodeWithTheirFixedKinds) {
    expectRoundTrip(ym5Tune(), kvadron::YmSongKind::Ym5,
                    {
                        {0, 0, 1, YmEffectKind::Square, 12, 880.0},
                        {0, 1, 3, YmEffectKind::Drum, 0, 10000.0},
                        {2, 1, 3, YmEffectKind::Drum, 1, 5000.0},
                    },
                    {{0, 0, 440.0}});
}

} // namespace
} // namespace ymcompose
