#pragma once

#include "platform/text/Descriptor.h"

#include <chrono>
#include <filesystem>

namespace kvadron {

// An advisory lock (flock) on an existing file, held for as long as the object lives, so that
// programs that read a file, change it and rename a new version over it take turns. No lock
// file is made: the file itself is locked. A rename by the holder before us puts a new file
// under the name, and a lock on the old one guards nothing; so once the lock is had, the name
// must still lead to the locked file, else the new one is locked in its turn. On a file system
// that has no locks the file is used unlocked, as it always was.
class FileLock {
public:
    // Waits up to `patience` for the lock. Throws InOutError naming the file when it cannot be
    // opened (a missing file included) or another holder keeps it all that time.
    FileLock(const std::filesystem::path& file, std::chrono::milliseconds patience);

private:
    Descriptor Locked;
};

} // namespace kvadron
