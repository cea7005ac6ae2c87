#pragma once

#include <filesystem>
#include <sys/types.h>

namespace kvadron {

// The file that rewriting a chosen name really replaces: the name itself, or the end of its
// chain of symbolic links, so that the links stay as they are.
struct WriteTarget {
    std::filesystem::path Path;
    bool Exists = false;
    // What the replacement keeps of an existing file.
    mode_t Permissions = 0;
    uid_t Owner = 0;
    gid_t Group = 0;
};

// Why a target may not be rewritten through a temporary file renamed over it.
enum class WriteRefusal {
    None,
    SystemError,      // looking at it failed: errorNumber says why
    Directory,        //
    NotRegular,       // a device or a pipe: a rename would replace it with a plain file
    ReadOnly,         // its owner's write bit is off, or this process may not write it
                      // (errorNumber then says why)
    DanglingLink,     // a symbolic link whose chain ends at nothing (at danglingEnd)
    LinkChainTooLong, // more links than the system itself follows
};

struct WriteTargetCheck {
    WriteTarget Target; // path is where the chain ended, also when refused
    WriteRefusal Refusal = WriteRefusal::None;
    int ErrorNumber = 0; // for SystemError, and ReadOnly when access was refused
};

// Follows the symbolic links of the chosen name and says whether what it ends at may be
// rewritten: a missing file may be created, an existing one must be a regular file that its
// owner may write (the mode bits decide, since root ignores them) and, for anyone but root,
// that this process may write. A link that leads nowhere is refused rather than creating a
// file at whatever place it names. Throws nothing, so that each program words the refusal in
// its own language.
WriteTargetCheck checkWriteTarget(const std::filesystem::path& file);

// checkWriteTarget, with a refusal thrown as InOutError naming the chosen file, in the game's
// language.
WriteTarget findWriteTarget(const std::filesystem::path& file);

} // namespace kvadron
