#include "platform/ui/ClockRandomSource.h"

#include <chrono>

namespace kvadron::ui {

void ClockRandomSource::randomize() {
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    Engine.seed(static_cast<std::mt19937::result_type>(now));
}

std::int32_t ClockRandomSource::next(std::int32_t range) {
    std::uniform_int_distribution<std::int32_t> pick(0, range - 1);
    return pick(Engine);
}

} // namespace kvadron::ui
