#include "player/StreamMemory.h"

#include <mutex>
#include <vector>

namespace kvadron {

void keepUntilExit(std::unique_ptr<StreamMemory> memory) {
    // Function statics go after main's locals, the device layers among them, have gone.
    static std::mutex guard;
    static std::vector<std::unique_ptr<StreamMemory>> kept;
    const std::lock_guard lock(guard);
    kept.push_back(std::move(memory));
}

} // namespace kvadron
