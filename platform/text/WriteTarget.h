#pragma once

#include <filesystem>
#include <sys/types.h>

namespace kvadron {

// The file that rewriting a chosen name really replaces: the name itself, or the end of its
// chain of symbolic links, so that the links stay as they are.
struct WriteTarget {
    std::filesystem::path path;
    bool exists = false;
    // What the replacement keeps of an existing file.
    mode_t permissions = 0;
    uid_t owner = 0;
    gid_t group = 0;
};

// Follows the symbolic links of the chosen name and checks that what it ends at may be
// rewritten: a missing file may be created, an existing one must be a regular file that its
// owner may write (the mode bits decide, since root ignores them) and, for anyone but root,
// that this process may write. A link that leads nowhere is refused rather than creating a
// file at whatever place it names. Throws InOutError naming the chosen file.
WriteTarget findWriteTarget(const std::filesystem::path& file);

} // namespace kvadron
