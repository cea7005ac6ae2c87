#pragma once

#include "platform/text/Descriptor.h"

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvadron::ymtool {

// Which file a name stands for, so that an output can be told from an input however it is
// named (another path, a hard or a symbolic link).
struct FileIdentity {
    dev_t Device = 0;
    ino_t Inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// A file a command reads whole: a named file, or standard input for "-"; a regular file or a
// pipe, never a directory or a device. Opened at once, so that a missing input is reported
// before any output is prepared; read when the command is ready for it. Throws CommandError
// naming the file.
class InputFile {
public:
    explicit InputFile(std::string_view name);

    // As messages name it.
    const std::string& name() const { return Name; }
    // The regular file it is, if it is one.
    std::optional<FileIdentity> identity() const { return Identity; }
    std::vector<std::uint8_t> readAll();

    // Nothing a command reads may be larger: no LHA member or song is 2 GiB.
    static constexpr std::uint64_t MaxBytes = (std::uint64_t{1} << 31) - 1;

private:
    std::string Name;
    Descriptor Owned; // nothing for standard input, which stays open
    int Fd = -1;
    std::optional<FileIdentity> Identity;
    std::uint64_t SizeHint = 0;
};

} // namespace kvadron::ymtool
