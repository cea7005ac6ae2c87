#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace kvadron {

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

// A file opened for reading for the life of the object, and closed on every way out.
class FileArchiveSource final : public ArchiveSource {
public:
    // Throws InOutError when the file cannot be opened.
    explicit FileArchiveSource(const std::string& fileName);

    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> out) override;
    std::optional<std::uint64_t> size() const override;
    const std::string& fileName() const { return FileName; }

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    std::string FileName;
    std::unique_ptr<std::FILE, FileCloser> File;
    // Where the file stands, so that the packed data, read block after block, need no seek.
    std::uint64_t Position = 0;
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
