#include "tools/ymtool/OutputFile.h"

#include "platform/text/DurableWrite.h"
#include "platform/text/WriteTarget.h"
#include "tools/ymtool/CommandFiles.h"
#include "tools/ymtool/FileReason.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace kvadron::ymtool {

namespace {

std::string_view asText(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

} // namespace

OutputFile::OutputFile(std::string_view name, std::span<const InputFile* const> inputs)
    : Name(displayName(name, true)) {
    if (name == "-") {
        Fd = STDOUT_FILENO;
        return;
    }
    const WriteTargetCheck check = checkWriteTarget(std::string(name));
    const WriteTarget& target = check.Target;
    switch (check.Refusal) {
    case WriteRefusal::SystemError:
        fail(check.ErrorNumber);
    case WriteRefusal::Directory:
        fail(EISDIR);
    case WriteRefusal::DanglingLink:
        throw CommandError(Name + ": a symbolic link to a file that does not exist");
    case WriteRefusal::LinkChainTooLong:
        fail(ELOOP);
    case WriteRefusal::None:
    case WriteRefusal::NotRegular:
    case WriteRefusal::ReadOnly:
        break;
    }
    if (target.Exists) {
        struct stat info {};
        if (::stat(target.Path.c_str(), &info) != 0) {
            fail(errno);
        }
        for (const InputFile* input : inputs) {
            if (input->identity() == FileIdentity{info.st_dev, info.st_ino}) {
                throw CommandError(Name + ": is the same file as the input " + input->name() +
                                   "; give another output");
            }
        }
    }
    if (check.Refusal == WriteRefusal::NotRegular) {
        // A device or a pipe has no partial file to leave; renaming over it would replace it.
        Direct = Descriptor(::open(target.Path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
        if (!Direct.isOpen()) {
            fail(errno);
        }
        Fd = Direct.get();
        return;
    }
    if (check.Refusal == WriteRefusal::ReadOnly) {
        // The rename would need only the directory; a file its owner protected stays as it is.
        throw CommandError(Name + ": is read-only (no write permission)");
    }
    Target = target.Path;
    prepareFile(target.Path);
    if (target.Exists) {
        // Ownership can only be kept by a privileged user; permissions always.
        [[maybe_unused]] const int owned = ::fchown(Fd, target.Owner, target.Group);
        if (::fchmod(Fd, target.Permissions) != 0) {
            fail(errno);
        }
    }
}

void OutputFile::prepareFile(const std::filesystem::path& target) {
    removeStaleTemporaries(target);
    const StopSignalsHeld held;
    Temporary = std::make_unique<TemporarySibling>(target);
    if (!Temporary->isOpen()) {
        const int error = Temporary->creationError();
        throw CommandError(Name + ": " +
                           (error == ENOENT
                                ? std::string("its directory does not exist")
                                : "cannot create a file in its directory: " + fileReason(error)));
    }
    Removal.track(Temporary->path());
    Fd = Temporary->fd();
}

OutputFile::~OutputFile() {
    const StopSignalsHeld held;
    Temporary.reset();
    Removal.track({});
}

void OutputFile::fail(int errorNumber) const {
    throw CommandError(Name + ": " + fileReason(errorNumber));
}

void OutputFile::write(std::span<const std::uint8_t> bytes) {
    if (const int error = writeAll(Fd, asText(bytes)); error != 0) {
        fail(error);
    }
}

void OutputFile::commit() {
    if (Direct.isOpen()) {
        if (Direct.close() != 0) {
            fail(errno);
        }
        return;
    }
    if (!Temporary) {
        return; // standard output, written as it came
    }
    if (::fsync(Fd) != 0 || Temporary->closeWriter() != 0) {
        fail(errno);
    }
    {
        const StopSignalsHeld held;
        if (::rename(Temporary->path().c_str(), Target.c_str()) != 0) {
            fail(errno);
        }
        Temporary->release();
        Removal.track({});
    }
    syncFolderOf(Target);
}

} // namespace kvadron::ymtool
