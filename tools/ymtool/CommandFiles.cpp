/*
 * Reads and writes whole files through C streams and checks simple argument lists, turning each
 * failure it detects into a CommandError. A handle closes the stream on every way out, exceptions
 * included; only the writer closes by hand, because there the result of closing matters.
 */
#include "tools/ymtool/CommandFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

namespace kvadron::ymtool {

namespace {

// unique_ptr does not call its deleter for a null pointer, so a failed fopen is never passed to
// fclose.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Reads errno, so call it right after the failure, before another library call can change it.
std::string reason() {
    return std::strerror(errno);
}

} // namespace

std::vector<std::uint8_t> readWholeFile(const std::string& path) {
    const FileHandle file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        throw CommandError(path + ": cannot open: " + reason());
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
        bytes.insert(bytes.end(), buffer, buffer + got);
        // A short read means end of file or an error; ferror below tells them apart. A file of
        // exactly 65536 bytes takes a second read, which returns 0.
        if (got < sizeof buffer) {
            break;
        }
    }
    if (std::ferror(file.get())) {
        throw CommandError(path + ": cannot read: " + reason());
    }
    return bytes;
}

void writeWholeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    FileHandle file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        throw CommandError(path + ": cannot create: " + reason());
    }
    // Buffered bytes may reach the disk only in fclose, so its result counts as part of the write.
    // release() gives up ownership first, so the stream is not closed twice. After a short fwrite,
    // fclose is skipped here and the handle closes the stream instead.
    if ((!bytes.empty() &&
         std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) ||
        std::fclose(file.release()) != 0) {
        throw CommandError(path + ": cannot write: " + reason());
    }
}

void expectArguments(std::span<const std::string_view> args, std::size_t count,
                     std::string_view usage) {
    if (args.size() != count) {
        throw CommandError("usage: ymtool " + std::string(usage));
    }
}

void keepPositional(std::vector<std::string_view>& positional, std::string_view arg,
                    std::string_view usage) {
    // A lone "-" is accepted as a positional. The vector keeps views, so the argument text must
    // outlive it.
    if (arg.size() > 1 && arg.starts_with("-")) {
        throw CommandError("unknown option '" + std::string(arg) + "'; usage: ymtool " +
                           std::string(usage));
    }
    positional.push_back(arg);
}

} // namespace kvadron::ymtool
