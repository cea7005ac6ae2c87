#include "platform/text/DurableWrite.h"

#include "platform/text/Descriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace kvadron {

int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

int writeDurably(TemporarySibling& temporary, std::string_view bytes) {
    if (const int error = writeAll(temporary.fd(), bytes); error != 0) {
        return error;
    }
    if (::fsync(temporary.fd()) != 0) {
        return errno;
    }
    return temporary.closeWriter() == 0 ? 0 : errno;
}

void syncFolderOf(const std::filesystem::path& file) {
    const auto folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    const Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.isOpen()) {
        ::fsync(fd.get());
    }
}

} // namespace kvadron
