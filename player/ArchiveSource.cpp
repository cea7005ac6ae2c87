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

// The first block for data of unknown length.
constexpr std::size_t FirstGuess = std::size_t{64} << 10;

} // namespace

ArchiveBytes ArchiveSource::bytesAt(std::uint64_t offset, std::size_t most) {
    const auto length = size();
    if (length) {
        const std::size_t there =
            *length > offset
                ? static_cast<std::size_t>(std::min<std::uint64_t>(most, *length - offset))
                : 0;
        auto block = std::make_unique_for_overwrite<std::uint8_t[]>(there);
        const std::size_t got = readAt(offset, {block.get(), there});
        return ArchiveBytes(std::move(block), got);
    }
    // Where the length is not known, the block grows by doubling until the data end.
    std::size_t capacity = std::min(most, FirstGuess);
    auto block = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
    std::size_t got = readAt(offset, {block.get(), capacity});
    while (got == capacity && capacity < most) {
        const std::size_t grown = std::min(most, capacity * 2);
        auto larger = std::make_unique_for_overwrite<std::uint8_t[]>(grown);
        std::memcpy(larger.get(), block.get(), got);
        block = std::move(larger);
        capacity = grown;
        got += readAt(offset + got, {block.get() + got, capacity - got});
    }
    return ArchiveBytes(std::move(block), got);
}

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

ArchiveBytes MemoryArchiveSource::bytesAt(std::uint64_t offset, std::size_t most) {
    if (offset >= Bytes.size()) {
        return ArchiveBytes(std::span<const std::uint8_t>());
    }
    return ArchiveBytes(
        Bytes.subspan(static_cast<std::size_t>(offset))
            .first(std::min(most, Bytes.size() - static_cast<std::size_t>(offset))));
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
