#include "tools/ymtool/PlaySource.h"

#include <algorithm>
#include <cstring>

namespace kvadron::ymtool {

std::size_t PlaySource::take(std::uint8_t* out, std::size_t bytes) {
    if (EndHandedOver) {
        Finished = true;
    }
    const auto frames = static_cast<std::int64_t>(bytes / FrameBytes);
    const std::int64_t rendered = std::max<std::int64_t>(kvym_render(Song, out, frames), 0);
    const std::size_t given = static_cast<std::size_t>(rendered) * FrameBytes;
    std::memset(out + given, 0, bytes - given);
    Played += rendered;
    if (rendered < frames) {
        EndHandedOver = true;
    }
    return given;
}

} // namespace kvadron::ymtool
