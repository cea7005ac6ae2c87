// Any bytes as an unpacked song: packed, loaded through LoadSong and played for a few
// seconds with the output settings that the last byte picks.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "player/CYmEngine.h"
#include "tests/song/SongImages.h"

namespace {

constexpr std::size_t SecondsPlayed = 3;

void ChooseOutput(kvadron::CYmEngine& engine, std::uint8_t choice) {
    engine.SetLoop((choice & 1) != 0);
    engine.SetOutputFormat((choice & 2) != 0 ? 1 : 2, (choice & 4) != 0 ? 8 : 16,
                           (choice & 8) != 0 ? 0 : 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto engine = std::make_unique<kvadron::CYmEngine>();
    const std::vector<std::uint8_t> image(data, data + size);
    const kvadron::songtest::PackedSong file(image);
    ChooseOutput(*engine, size > 0 ? data[size - 1] : 0);
    if (!engine->LoadSong(file.path()) || engine->FillBuffer == nullptr) {
        return 0;
    }
    engine->Rewind();
    const std::size_t bytesWanted =
        SecondsPlayed * 44100 *
        static_cast<std::size_t>(engine->Channels * engine->BitsPerSample / 8);
    std::size_t bytes = 0;
    while (bytes < bytesWanted && engine->SongEnded == 0) {
        const std::uint32_t written = engine->FillInto(engine->Buffer1.get());
        if (written == 0) {
            break;
        }
        bytes += std::size_t{written} * engine->BytesPerValue();
    }
    return 0;
}
