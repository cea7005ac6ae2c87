#pragma once

#include "platform/text/Descriptor.h"
#include "platform/text/TemporarySibling.h"
#include "tools/ymtool/InputFile.h"
#include "tools/ymtool/RemovalOnSignal.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace kvadron::ymtool {

// A file a command writes. A named file is written into a temporary file beside it (see
// TemporarySibling), which takes the file's name only at commit(): a command that fails or is
// stopped by a signal leaves no partial file and the earlier file as it was. "-" is standard
// output, written as it comes; a device or a pipe is written in place. Throws CommandError,
// naming the file, when it cannot be written.
class OutputFile {
public:
    // Refuses, before anything is written: a directory, a symbolic link to nothing, a file the
    // user may not write, and a file that is one of `inputs` (by device and inode, so whatever
    // path or link names it).
    OutputFile(std::string_view name, std::span<const InputFile* const> inputs);
    // Without commit(), the temporary goes and the file stays as it was.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    const std::string& name() const { return Name; }
    void write(std::span<const std::uint8_t> bytes);
    // The written file takes its name: flushed to disk, renamed over the earlier file (which
    // keeps its permissions) and its directory flushed.
    void commit();

private:
    void prepareFile(const std::filesystem::path& target);
    [[noreturn]] void fail(int errorNumber) const;

    std::string Name;
    std::filesystem::path Target; // the file replaced: the end of a symbolic link's chain
    int Fd = -1;
    Descriptor Direct; // a device or a pipe
    RemovalOnSignal Removal;
    std::unique_ptr<TemporarySibling> Temporary;
};

} // namespace kvadron::ymtool
