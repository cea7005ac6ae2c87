#include "player/StreamMemory.h"

#include <vector>

#include "platform/threads/Mutex.h"

namespace kvadron {

void keepUntilExit(std::unique_ptr<StreamMemory> memory) {
    // Function statics go after main's locals, the device layers among them, have gone.
    static threads::Mutex guard;
    static std::vector<std::unique_ptr<StreamMemory>> kept GUARDED_BY(guard);
    const threads::MutexLock lock(guard);
    kept.push_back(std::move(memory));
}

} // namespace kvadron
