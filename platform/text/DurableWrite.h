#pragma once

#include "platform/text/TemporarySibling.h"

#include <filesystem>
#include <string_view>

namespace kvadron {

// Steps of replacing a file safely: the new bytes go into a temporary file beside it, reach
// the disk, and only then does the temporary take the file's name.

// Writes all of `bytes`, going on after interruptions; 0 or the errno of the failure.
int writeAll(int fd, std::string_view bytes);

// Writes `bytes` into the temporary, flushes them to disk and closes its writer: the file is
// ready to be renamed into place. 0 or the errno of the failure.
int writeDurably(TemporarySibling& temporary, std::string_view bytes);

// Flushes the folder that holds `file`, so that a rename into it is durable too. A failure is
// not reported: the data itself is safe by then.
void syncFolderOf(const std::filesystem::path& file);

} // namespace kvadron
