// Any bytes as an unpacked song: parsed in memory and played for a few frames, in
// small buffers so that frames are cut off and resumed, with the output settings that the last
// byte picks. About one input in 256 also goes the whole way through a packed file and LoadSong.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "player/CYmEngine.h"
#include "tests/support/SongImages.h"

namespace {

// Output samples played per input: a frame and a quarter (of 20 ms each). That runs a frame's
// effects, decodes the next frame and, for a song of one frame, wraps to the loop frame; more
// only slows the fuzzer down, since every tick of the chip is instrumented.
constexpr std::size_t SamplesPlayed = 44100 / 50 * 5 / 4;
// Values per fill: a little under a frame's samples, so that fills end mid-frame.
constexpr std::uint32_t ValuesPerFill = 700;
// One input in this many also runs through packing, a file and LoadSong.
constexpr std::uint32_t LoadSongOneIn = 256;

void chooseOutput(kvadron::CYmEngine& engine, std::uint8_t choice) {
    engine.SetLoop((choice & 1) != 0);
    engine.setOutputFormat((choice & 2) != 0 ? 1 : 2, (choice & 4) != 0 ? 8 : 16,
                           (choice & 8) != 0 ? 0 : 1);
    // A smaller capacity than the buffer's: fills stop mid-frame and resume there.
    engine.Chip.OutCapacity = std::min(engine.Chip.OutCapacity, ValuesPerFill);
}

// FNV-1a, so that the inputs which take the LoadSong path are fixed by their bytes.
std::uint32_t inputHash(std::span<const std::uint8_t> bytes) {
    std::uint32_t hash = 2166136261u;
    for (const std::uint8_t byte : bytes) {
        hash = (hash ^ byte) * 16777619u;
    }
    return hash;
}

void Play(kvadron::CYmEngine& engine) {
    engine.Rewind();
    const std::size_t valuesWanted = SamplesPlayed * static_cast<std::size_t>(engine.Channels);
    std::size_t values = 0;
    while (values < valuesWanted && engine.SongEnded == 0) {
        const std::uint32_t written = engine.fillInto(engine.Buffer1.get());
        if (written == 0) {
            break;
        }
        values += written;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    const std::uint8_t choice = size > 0 ? data[size - 1] : 0;
    // A fresh engine per input, so that nothing of an earlier input decides this one.
    kvadron::CYmEngine engine;
    chooseOutput(engine, choice);
    // The parser converts drum samples in place, so it gets a copy.
    std::vector<std::uint8_t> image(input.begin(), input.end());
    if (kvadron::songtest::startImage(engine, image)) {
        Play(engine);
    }
    if (inputHash(input) % LoadSongOneIn == 0) {
        const kvadron::songtest::PackedSong file(
            std::vector<std::uint8_t>(input.begin(), input.end()));
        if (engine.LoadSong(file.path())) {
            Play(engine);
        }
    }
    return 0;
}
