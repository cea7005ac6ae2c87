#pragma once

#include "platform/text/Descriptor.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace kvadron {

// A song file opened for reading: opened without waiting, so that a FIFO with no writer or a
// device cannot hang the caller, then kept only if it is a regular file (and read as usual).
struct RegularFile {
    Descriptor File; // open when Error is 0
    std::uint64_t Size = 0;
    int Error = 0; // the errno of what failed (EISDIR for a folder), or NotRegularFile

    static constexpr int NotRegularFile = -1; // a FIFO, a device or a socket

    // Why it is not open: the system's text, or that it is no regular file.
    std::string reason() const;
};

RegularFile openRegularFile(const std::string& fileName);

// The whole of a regular file (opened as openRegularFile opens it), for a reader that takes the
// song from memory: empty when it was read, else why not ("File too large" past `most` bytes).
std::string readRegularFile(const std::string& fileName, std::uint64_t most,
                            std::vector<std::uint8_t>& bytes);

// Bytes taken out of an archive in one piece: lent by an archive already in memory, or read
// into a block of their own.
class ArchiveBytes {
public:
    explicit ArchiveBytes(std::span<const std::uint8_t> lent) : Bytes(lent) {}
    ArchiveBytes(std::unique_ptr<std::uint8_t[]> owned, std::size_t size)
        : Owned(std::move(owned)), Bytes(Owned.get(), size) {}

    std::span<const std::uint8_t> bytes() const { return Bytes; }

private:
    std::unique_ptr<std::uint8_t[]> Owned;
    std::span<const std::uint8_t> Bytes;
};

// Where the unpacker reads an archive from: a file, or bytes already in memory. The header is
// read at a few offsets and the packed data in one piece.
class ArchiveSource {
public:
    virtual ~ArchiveSource() = default;
    // Copies up to out.size() bytes from the offset into out and returns how many there were;
    // fewer only where the archive ends. Throws InOutError when the device fails.
    virtual std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
    // The archive's length, or nothing when it cannot be found out.
    virtual std::optional<std::uint64_t> size() const = 0;
    // Up to `most` bytes from the offset, fewer where the archive ends; read with one call
    // where the length is known. Throws InOutError when the device fails.
    virtual ArchiveBytes bytesAt(std::uint64_t offset, std::size_t most);
};

// A regular file opened for reading for the life of the object, and closed on every way out.
class FileArchiveSource final : public ArchiveSource {
public:
    // Throws InOutError when the file cannot be opened or is no regular file.
    explicit FileArchiveSource(const std::string& fileName);

    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> out) override;
    std::optional<std::uint64_t> size() const override;
    const std::string& fileName() const { return FileName; }

private:
    std::string FileName;
    RegularFile Opened;
};

// Bytes owned by the caller, which must outlive the object.
class MemoryArchiveSource final : public ArchiveSource {
public:
    explicit MemoryArchiveSource(std::span<const std::uint8_t> bytes) : Bytes(bytes) {}

    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> out) override;
    std::optional<std::uint64_t> size() const override { return Bytes.size(); }
    // Lends the caller's own bytes.
    ArchiveBytes bytesAt(std::uint64_t offset, std::size_t most) override;

private:
    std::span<const std::uint8_t> Bytes;
};

} // namespace kvadron
