#include "player/ArchiveSource.h"

#include "platform/text/FileErrors.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>

namespace kvadron {

namespace {

std::string systemReason() {
    return std::strerror(errno);
}

} // namespace

FileArchiveSource::FileArchiveSource(const std::string& fileName)
    : FileName(fileName), File(std::fopen(fileName.c_str(), "rb")) {
    if (!File) {
        throw InOutError("Cannot open \"" + fileName + "\": " + systemReason());
    }
}

std::size_t FileArchiveSource::readAt(std::uint64_t offset, std::span<std::uint8_t> out) {
    if (offset != Position) {
        // Where no seek can go (past a long, or in a file that cannot seek) nothing is read,
        // and the header that points there does not fit the file.
        if (offset > static_cast<std::uint64_t>(std::numeric_limits<long>::max()) ||
            std::fseek(File.get(), static_cast<long>(offset), SEEK_SET) != 0) {
            return 0;
        }
        Position = offset;
    }
    const std::size_t got = std::fread(out.data(), 1, out.size(), File.get());
    Position += got;
    if (got < out.size() && std::ferror(File.get())) {
        throw InOutError("Cannot read \"" + FileName + "\": " + systemReason());
    }
    return got;
}

std::optional<std::uint64_t> FileArchiveSource::size() const {
    std::error_code unknown;
    const auto bytes = std::filesystem::file_size(FileName, unknown);
    if (unknown) {
        return std::nullopt;
    }
    return bytes;
}

std::size_t MemoryArchiveSource::readAt(std::uint64_t offset, std::span<std::uint8_t> out) {
    if (offset >= Bytes.size()) {
        return 0;
    }
    const auto from = static_cast<std::size_t>(offset);
    const std::size_t n = std::min(out.size(), Bytes.size() - from);
    std::memcpy(out.data(), Bytes.data() + from, n);
    return n;
}

} // namespace kvadron
