#pragma once

#include <filesystem>

namespace kvadron {

// Copies of the installed files in the per-user data folder. A copy is written into a
// temporary file next to it, flushed to disk and only then given its name, so a crash or a full
// disk never leaves half a file under that name. Copies are readable and writable by the
// player whatever the installed file's permissions (the records must be writable). Failures
// throw DataFolderError naming the file.

// Makes `copy` hold what `installed` holds: written when missing or different, else untouched.
void refreshCopy(const std::filesystem::path& installed, const std::filesystem::path& copy);

// Writes `copy` only when there is none; an existing one is never replaced, not even by a
// second start running at the same moment.
void copyIfMissing(const std::filesystem::path& installed, const std::filesystem::path& copy);

} // namespace kvadron
