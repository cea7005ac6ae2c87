#pragma once

#include "platform/text/Descriptor.h"

#include <filesystem>

namespace kvadron {

// A new temporary file next to a target, named ".<target name>.kvadron-XXXXXX.tmp" (six letters
// or digits), so that one left behind by a crash or a kill is known for what it is. A target
// name too long for that within NAME_MAX is cut and ends in "~" and a hash of the whole. It is
// locked (flock) for as long as this object lives, which tells a live writer's temporary from a
// dead one's: the system drops the lock when its process ends, however it ends. Unless
// released, the file is removed again when the object goes.
class TemporarySibling {
public:
    explicit TemporarySibling(const std::filesystem::path& target);
    TemporarySibling(const TemporarySibling&) = delete;
    TemporarySibling& operator=(const TemporarySibling&) = delete;
    ~TemporarySibling();

    bool isOpen() const { return Writer.isOpen(); }
    // Why it could not be created (errno), when it is not open.
    int creationError() const { return Error; }
    int fd() const { return Writer.get(); }
    const std::filesystem::path& path() const { return Path; }

    // Closes the descriptor written through and reports the result; the lock stays.
    int closeWriter() { return Writer.close(); }
    // After it was renamed into place there is nothing left to remove.
    void release() { Path.clear(); }

private:
    Descriptor Writer;
    Descriptor LockHolder;
    int Error = 0;
    std::filesystem::path Path;
};

// Removes the temporaries of the target that no live writer holds: leftovers of writers that
// were killed or crashed. Only regular files with the target's temporary names are touched;
// whatever cannot be checked is left alone.
void removeStaleTemporaries(const std::filesystem::path& target);

} // namespace kvadron
