// Skipping songs with effects ("YM5!", "YM6!"): the slices of FillYm5 and FillYm6, one by one
// and with the same arithmetic in the same order, for a chip that runs through a skipping
// writer. That writer reads no levels, so what the fill does only for the mixing goes: the level
// writes of the timers are not queued for the run, and the registers need no saving around it.
// Nor does it mix the envelope, so an envelope restart need not stop the run either. Between two
// frames most slices only time the effects and join the pending run; those run in a loop of
// their own, one per pair of slot kinds, with everything they change in locals and without the
// end test and the loop wrap, which only a frame or a run of the chip can change.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "chip/ChipRegisters.h"
#include "chip/FixedPoint.h"
#include "chip/SkipWriter.h"
#include "player/CYmEngine.h"
#include "player/CYmEngineEffectTimers.h"
#include "player/CYmEngineSongEffects.h"
#include "player/CYmEngineSongSteps.h"

namespace kvadron {

namespace {

// The FrameLen below which a slice may join the pending run, by the fill's own bound: it defers
// while (ticks + 2 x ticks a sample) x channels < room x ticks a sample, ticks being the whole
// part of FrameLen, so that the buffer surely holds every sample of the run and only a slice run
// on its own stops at a full buffer. 0 when nothing may be deferred.
std::uint64_t deferBelow(const CYmEngine& e) {
    const ChipState& chip = e.Chip;
    if (e.Oversampling == 0 || chip.MidFrame != 0 || chip.OutCount >= chip.OutCapacity) {
        return 0;
    }
    const std::uint64_t ticksPerSample = std::max<std::uint32_t>(whole16(chip.TickStep), 1);
    const std::uint64_t room = chip.OutCapacity - chip.OutCount;
    const auto channels = static_cast<std::uint64_t>(e.Channels);
    const std::uint64_t bound = room * ticksPerSample;
    const std::uint64_t overhead = 2 * ticksPerSample * channels;
    if (bound <= overhead) {
        return 0;
    }
    // Rounded up: stereo and mono without a division, which this would be once a run.
    const std::uint64_t over = bound - overhead;
    const std::uint64_t wholeBelow = channels == 2   ? (over + 1) / 2
                                     : channels == 1 ? over
                                                     : (over + channels - 1) / channels;
    return wholeBelow << 32;
}

// What the slices change between two frames: both slots, the frame clock, the ticks waiting in
// the pending run (FrameLen), the last slice's length, and the ticks of the pending run before
// the last envelope restart in it, which the envelope sits out.
struct SliceState {
    EffectSlotState First;
    EffectSlotState Second;
    double FrameClock = 0;
    std::uint64_t FrameLen = 0;
    std::uint64_t SliceLen = 0;
    std::uint32_t EnvelopeIdle = 0;
};

bool restartDue(const EffectSlotState& slot) {
    return slot.Voice != 0 && slot.Clock == 0 && slot.Kind == YmEffectKind::EnvelopeRestart;
}

// The timers as StepEffects runs them, on the slice state.
void stepTimers(CYmEngine& e, SliceState& s, double period) {
    const double toFrame = period - s.FrameClock;
    const auto timeToNextEvent = [&e, toFrame](EffectSlotState& slot) {
        if (slot.Voice == 0) {
            return toFrame;
        }
        if (slot.Clock == 0) {
            fireEffectSlot<EffectSlotState&>(e, slot);
        }
        return slot.Period - slot.Clock;
    };
    const double toFirst = timeToNextEvent(s.First);
    const double toSecond = timeToNextEvent(s.Second);
    double slice = toFirst;
    if (toSecond < slice) {
        slice = toSecond;
    }
    if (toFrame < slice) {
        slice = toFrame;
    }
    if (slice < 0) {
        slice = 0;
    }
    s.SliceLen = sliceUnits(slice);
    for (EffectSlotState* slot : {&s.First, &s.Second}) {
        if (slot->Voice != 0) {
            slot->Clock += slice;
            if (slot->Clock >= slot->Period) {
                slot->Clock = 0;
            }
        }
    }
    s.FrameClock += slice;
}

// What a slot does at its events while only slices go by; the frames alone change it.
enum class QuietKind : std::uint8_t { Idle, Square, Drum, Table, Restart };
inline constexpr std::size_t QuietKinds = 5;
inline constexpr std::size_t QuietKindPairs = QuietKinds * QuietKinds;

QuietKind quietKindOf(const EffectSlotState& slot) {
    if (slot.Voice == 0) {
        return QuietKind::Idle;
    }
    switch (slot.Kind) {
    case YmEffectKind::Square:
        return QuietKind::Square;
    case YmEffectKind::Drum:
        return QuietKind::Drum;
    case YmEffectKind::SinusTable:
        return QuietKind::Table;
    case YmEffectKind::EnvelopeRestart:
        break;
    }
    return QuietKind::Restart;
}

// One slot of kind K while only slices go by, with its drum, table row and volume register
// looked up once: it makes the events that fireEffectSlot makes, but that an envelope restart
// only notes its shape in `restartShape`, for the chip to take when the slices stop (nothing on
// the way reads the envelope, and a restart leaves nothing of what came before). Only a drum
// goes idle on the way, after its last sample.
template <QuietKind K> class QuietSlot {
public:
    QuietSlot(CYmEngine& e, const EffectSlotState& slot, int& restartShape)
        : RestartShape(restartShape), Clock(slot.Clock), Period(slot.Period),
          SamplePos(slot.SamplePos), Step(slot.Step), Value(slot.Value), Level(slot.Level),
          Voice(slot.Voice) {
        if constexpr (K != QuietKind::Idle && K != QuietKind::Restart) {
            Volume = &e.Chip.ChipRegs[levelRegister(Voice - 1)];
        }
        if constexpr (K == QuietKind::Drum) {
            // Not playable (no samples left) for a drum the song does not have.
            if (Value < e.DigiDrums.size() && SamplePos < e.DigiDrums[Value].Size) {
                DrumNext = e.DigiDrums[Value].Data + SamplePos;
                DrumLeft = e.DigiDrums[Value].Size - SamplePos;
                StartLeft = DrumLeft;
            }
        }
        if constexpr (K == QuietKind::Table) {
            TableRow = &e.SinusTable[static_cast<std::size_t>((Value & 0x0F) * 8)];
        }
    }

    void storeInto(EffectSlotState& slot) const {
        slot.Clock = Clock;
        slot.SamplePos = SamplePos + (StartLeft - DrumLeft);
        slot.Step = Step;
        slot.Level = Level;
        slot.Voice = Voice;
    }

    bool restartDue() const { return K == QuietKind::Restart && Clock == 0; }

    // Fires the slot if its period just began and gives the time to its next event.
    double timeToNextEvent(double toFrame) {
        if constexpr (K == QuietKind::Idle) {
            return toFrame;
        } else {
            if constexpr (K == QuietKind::Drum) {
                if (Voice == 0) {
                    return toFrame;
                }
            }
            if (Clock == 0) {
                fire();
            }
            return Period - Clock;
        }
    }

    void advance(double slice) {
        if constexpr (K != QuietKind::Idle) {
            if (K == QuietKind::Drum && Voice == 0) {
                return;
            }
            Clock += slice;
            if (Clock >= Period) {
                Clock = 0;
            }
        }
    }

private:
    void fire() {
        if constexpr (K == QuietKind::Square) {
            Level = Level != 0 ? 0 : Value;
            *Volume = Level & FixedLevelBits;
        } else if constexpr (K == QuietKind::Drum) {
            if (DrumLeft == 0) {
                Voice = 0;
                return;
            }
            *Volume = *DrumNext & FixedLevelBits;
            DrumNext += 1;
            DrumLeft -= 1;
            if (DrumLeft == 0) {
                Voice = 0; // the last level stays in the register
            }
        } else if constexpr (K == QuietKind::Table) {
            *Volume = TableRow[Step & 7] & FixedLevelBits;
            Step = (Step + 1) & 7;
        } else if constexpr (K == QuietKind::Restart) {
            RestartShape = Value & EnvelopeShapeBits;
        }
    }

    int& RestartShape;
    double Clock;
    double Period;
    std::int32_t SamplePos;
    std::uint32_t Step;
    std::uint8_t Value;
    std::uint8_t Level;
    std::uint8_t Voice;
    std::uint8_t* Volume = nullptr;
    const std::uint8_t* DrumNext = nullptr;
    std::int32_t DrumLeft = 0;
    std::int32_t StartLeft = 0;
    const std::uint8_t* TableRow = nullptr;
};

enum class QuietEnd : std::uint8_t {
    FrameDue,   // the next slice starts with a frame
    RestartDue, // the next slice starts with an envelope restart that may not join the run
    SliceAlone, // the last slice did not join the run: it runs on its own
};

// Where the quiet slices are all longer than 0 and shorter than 2^20 units, so that they need
// neither StepEffects' clamp at 0 nor sliceUnits' range test: a frame clock from 0 on in a frame
// shorter than that (a frame is far shorter) and a clock inside its period for each running
// slot, as only a change of unit can leave it otherwise.
bool quietSlicesFit(const SliceState& s, double period) {
    constexpr double QuietPeriodBelow = 1048576.0; // 2^20: 2^52 in 32.32 units
    const auto inPeriod = [](const EffectSlotState& slot) {
        return slot.Voice == 0 || slot.Clock < slot.Period;
    };
    return period < QuietPeriodBelow && s.FrameClock >= 0 && inPeriod(s.First) &&
           inPeriod(s.Second);
}

// Slices that do not start with a frame and that join the run (FrameLen below runLimit), as the
// general loop of skipWithEffects makes them, for a first slot of kind A and a second of kind B.
// An envelope restart joins the run too where `restartsJoin`.
template <QuietKind A, QuietKind B>
QuietEnd runQuietSlices(CYmEngine& e, SliceState& s, double period, std::uint64_t runLimit,
                        bool restartsJoin) {
    int restartShape = -1;
    QuietSlot<A> first(e, s.First, restartShape);
    QuietSlot<B> second(e, s.Second, restartShape);
    double frameClock = s.FrameClock;
    std::uint64_t frameLen = s.FrameLen;
    std::uint64_t sliceLen = s.SliceLen;
    QuietEnd end = QuietEnd::FrameDue;
    while (frameClock < period) {
        if (first.restartDue() || second.restartDue()) {
            if (!restartsJoin) {
                end = QuietEnd::RestartDue;
                break;
            }
            s.EnvelopeIdle = whole32(frameLen);
        }
        const double toFrame = period - frameClock;
        const double toFirst = first.timeToNextEvent(toFrame);
        const double toSecond = second.timeToNextEvent(toFrame);
        double slice = toFirst;
        if (toSecond < slice) {
            slice = toSecond;
        }
        if (toFrame < slice) {
            slice = toFrame;
        }
        // sliceUnits for 0 < slice < 2^20: the addition itself rounds.
        constexpr double NoFractionFrom = 4503599627370496.0; // 2^52
        sliceLen = static_cast<std::uint64_t>(
            static_cast<std::int64_t>((slice * 4294967296.0 + NoFractionFrom) - NoFractionFrom));
        first.advance(slice);
        second.advance(slice);
        frameClock += slice;
        if (frameLen + sliceLen >= runLimit) {
            end = QuietEnd::SliceAlone;
            break;
        }
        frameLen += sliceLen;
    }
    if (restartShape >= 0) {
        e.Chip.SetEnvShape(static_cast<std::uint8_t>(restartShape));
    }
    first.storeInto(s.First);
    second.storeInto(s.Second);
    s.FrameClock = frameClock;
    s.FrameLen = frameLen;
    s.SliceLen = sliceLen;
    return end;
}

using QuietRun = QuietEnd (*)(CYmEngine&, SliceState&, double, std::uint64_t, bool);

template <std::size_t... Pair>
constexpr std::array<QuietRun, sizeof...(Pair)> quietRunsFor(std::index_sequence<Pair...>) {
    return {&runQuietSlices<static_cast<QuietKind>(Pair / QuietKinds),
                            static_cast<QuietKind>(Pair % QuietKinds)>...};
}
constexpr std::array<QuietRun, QuietKindPairs> QuietRuns =
    quietRunsFor(std::make_index_sequence<QuietKindPairs>{});

QuietEnd runQuietSlices(CYmEngine& e, SliceState& s, double period, std::uint64_t runLimit,
                        bool restartsJoin) {
    const auto kind = [](const EffectSlotState& slot) {
        return static_cast<std::size_t>(quietKindOf(slot));
    };
    return QuietRuns[kind(s.First) * QuietKinds + kind(s.Second)](e, s, period, runLimit,
                                                                  restartsJoin);
}

} // namespace

void skipWithEffects(CYmEngine& e, EffectDecoder interleavedDecoder,
                     EffectDecoder sequentialDecoder) {
    if (!startEffectBuffer(e)) {
        return;
    }
    ChipState& chip = e.Chip;
    const double period = framePeriod(e);
    const EffectDecoder decode = songInterleaved(e) ? interleavedDecoder : sequentialDecoder;
    const auto endFrame = static_cast<std::uint32_t>(e.Range.EndFrame);

    // The slots as copies; the decoders read and write the engine's own fields.
    SliceState s;
    const auto takeUp = [&] {
        s.First = stateOf(firstSlot(e));
        s.Second = stateOf(secondSlot(e));
    };
    const auto putBack = [&] {
        restoreSlot(firstSlot(e), s.First);
        restoreSlot(secondSlot(e), s.Second);
        e.FrameClock = s.FrameClock;
    };
    takeUp();
    s.FrameClock = e.FrameClock;
    s.FrameLen = chip.FrameLen;

    // The ticks of deferred slices wait in FrameLen and play as one run before a frame and
    // before the fill returns, as the fill's deferred runs do. An envelope restart, before which
    // the fill's runs stop too, joins the run where the writer takes it in closed form: the
    // envelope then sits out the ticks before it, whose steps the restart undoes.
    std::uint64_t runLimit = deferBelow(e);
    bool restartsJoin = skipsInClosedForm(chip);
    bool pending = false;
    const auto settle = [&] {
        s.FrameLen = chip.FrameLen;
        runLimit = deferBelow(e);
        restartsJoin = skipsInClosedForm(chip);
    };
    const auto flush = [&] {
        if (!pending) {
            return;
        }
        pending = false;
        chip.FrameLen = s.FrameLen;
        if (s.EnvelopeIdle != 0) {
            skipRunAfterRestart(chip, s.EnvelopeIdle);
            s.EnvelopeIdle = 0;
        } else if (whole32(s.FrameLen) != 0) {
            chip.Write();
        }
        chip.LevelWriteCount = 0;
        settle();
    };
    // The slice just timed, on its own after the pending ticks.
    const auto runAlone = [&] {
        flush();
        chip.FrameLen = s.FrameLen;
        e.SliceLen = s.SliceLen;
        e.RunSlice();
        settle();
    };

    bool pastEnd = e.PlayedFrames >= endFrame;
    // The end test and the loop wrap after a slice, as the fill makes them; true once the song
    // has ended.
    const auto songEnds = [&] {
        if (chip.MidFrame == 0 && songEndReached(e)) {
            return true;
        }
        pastEnd = e.PlayedFrames >= endFrame;
        wrapLoop(e);
        return false;
    };
    do {
        bool decoded = false;
        if (s.FrameClock >= period) {
            s.FrameClock -= period;
            flush();
            putBack();
            (e.*decode)();
            takeUp();
            decoded = true;
        }
        if (pending && (restartDue(s.First) || restartDue(s.Second))) {
            if (restartsJoin) {
                s.EnvelopeIdle = whole32(s.FrameLen);
            } else {
                flush();
            }
        }
        stepTimers(e, s, period);
        const bool alone = s.FrameLen + s.SliceLen >= runLimit;
        if (alone) {
            runAlone();
        } else {
            s.FrameLen += s.SliceLen;
            pending = true;
        }
        // What the end test and the loop wrap read changes only with a frame or a run, or Loop
        // from outside.
        const bool loopEnded = pastEnd && e.Loop == 0;
        if ((alone || decoded || loopEnded) && songEnds()) {
            break;
        }
        // The slices that follow one that joined the run go by quietly. They leave even Loop to
        // the next slice of this loop: a song that another thread stops looping in the middle of
        // a skipped buffer ends as if that came a little later.
        if (!alone && quietSlicesFit(s, period) &&
            runQuietSlices(e, s, period, runLimit, restartsJoin) == QuietEnd::SliceAlone) {
            runAlone();
            if (songEnds()) {
                break;
            }
        }
    } while (chip.OutCount != chip.OutCapacity);
    flush();
    chip.FrameLen = s.FrameLen;
    putBack();
    e.SliceLen = s.SliceLen;
}

} // namespace kvadron
