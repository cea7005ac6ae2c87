#include "platform/text/TemporarySibling.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvadron {
namespace {

constexpr std::string_view NameTag = ".kvadron-";
constexpr std::string_view NameEnd = ".tmp";
constexpr std::size_t RandomLength = 6;
constexpr std::string_view RandomAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::filesystem::path folderOf(const std::filesystem::path& target) {
    return target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
}

constexpr std::size_t NameOverhead = 1 + NameTag.size() + RandomLength + NameEnd.size();
constexpr std::size_t LongestStem = NAME_MAX - NameOverhead;
constexpr std::size_t StemHashLength = 8;

std::uint32_t nameHash(std::string_view name) {
    std::uint32_t hash = 2166136261u; // FNV-1a
    for (const char c : name) {
        hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
    }
    return hash;
}

bool isUtf8Continuation(char c) {
    return (static_cast<std::uint8_t>(c) & 0xC0u) == 0x80u;
}

// The target's name, or for a name too long to take the temporary's additions within NAME_MAX,
// its beginning (cut between characters) and a hash of the whole name, so that temporaries of
// long names that begin alike still tell whose they are.
std::string nameStem(std::string_view targetName) {
    if (targetName.size() <= LongestStem) {
        return std::string(targetName);
    }
    std::size_t kept = LongestStem - 1 - StemHashLength;
    while (kept > 0 && isUtf8Continuation(targetName[kept])) {
        --kept;
    }
    std::array<char, StemHashLength + 1> hash{};
    std::snprintf(hash.data(), hash.size(), "%08x", static_cast<unsigned>(nameHash(targetName)));
    std::string stem(targetName.substr(0, kept));
    stem.append("~").append(hash.data());
    return stem;
}

std::string namePrefix(std::string_view targetName) {
    std::string prefix(".");
    prefix.append(nameStem(targetName)).append(NameTag);
    return prefix;
}

// The names only need to differ, since the file is created exclusively; the clock and the
// process id stand in should the system have no random bytes to give.
std::string randomPart() {
    std::array<std::uint8_t, RandomLength> bytes{};
    if (::getrandom(bytes.data(), bytes.size(), GRND_NONBLOCK) !=
        static_cast<ssize_t>(bytes.size())) {
        auto mix = static_cast<std::uint64_t>(
                       std::chrono::steady_clock::now().time_since_epoch().count()) ^
                   (static_cast<std::uint64_t>(::getpid()) << 32);
        for (auto& byte : bytes) {
            byte = static_cast<std::uint8_t>(mix);
            mix = mix * 6364136223846793005u + 1442695040888963407u;
            byte ^= static_cast<std::uint8_t>(mix >> 56);
        }
    }
    std::string part;
    for (const std::uint8_t byte : bytes) {
        part += RandomAlphabet[byte % RandomAlphabet.size()];
    }
    return part;
}

bool isNameCharacter(char c) {
    return RandomAlphabet.find(c) != std::string_view::npos;
}

// Whether name is that of a temporary of the file called targetName.
bool isTemporaryOf(std::string_view name, std::string_view targetName) {
    const std::string prefix = namePrefix(targetName);
    if (name.size() != prefix.size() + RandomLength + NameEnd.size() ||
        name.substr(0, prefix.size()) != prefix ||
        name.substr(name.size() - NameEnd.size()) != NameEnd) {
        return false;
    }
    const auto randomChars = name.substr(prefix.size(), RandomLength);
    for (const char c : randomChars) {
        if (!isNameCharacter(c)) {
            return false;
        }
    }
    return true;
}

// Opens a candidate leftover; a link is not followed, a pipe cannot block and a terminal is
// not taken. Writing access, because some file systems lock only files open for writing.
Descriptor openLeftover(const std::filesystem::path& file) {
    return Descriptor(
        ::open(file.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void removeIfStale(const std::filesystem::path& file) {
    const Descriptor fd = openLeftover(file);
    struct stat opened {};
    if (!fd.isOpen() || ::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) {
        return;
    }
    // A live writer holds its lock until it has renamed the file away or removed it.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        return;
    }
    struct stat named {};
    if (::lstat(file.c_str(), &named) == 0 && sameFile(opened, named)) {
        ::unlink(file.c_str());
    }
}

} // namespace

TemporarySibling::TemporarySibling(const std::filesystem::path& target) {
    const auto folder = folderOf(target);
    const std::string prefix = namePrefix(target.filename().string());
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = folder / (prefix + randomPart() + std::string(NameEnd));
        // 0666 so that the umask decides, as for any newly created file.
        Descriptor writer(
            ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666));
        if (!writer.isOpen()) {
            if (errno == EEXIST) {
                continue;
            }
            Error = errno;
            return;
        }
        // A file system without locks gets no lock; then leftovers are merely not cleaned up.
        ::flock(writer.get(), LOCK_EX);
        struct stat info {};
        if (::fstat(writer.get(), &info) == 0 && info.st_nlink == 0) {
            // Another writer's clean-up took it for a leftover before the lock was taken.
            continue;
        }
        // The lock lives as long as any descriptor of it, so a copy keeps it past closeWriter.
        Descriptor lockHolder(::dup(writer.get()));
        if (!lockHolder.isOpen()) {
            Error = errno;
            ::unlink(candidate.c_str());
            return;
        }
        Writer = std::move(writer);
        LockHolder = std::move(lockHolder);
        Path = std::move(candidate);
        return;
    }
    Error = EEXIST;
}

TemporarySibling::~TemporarySibling() {
    // Removed while still locked, so that no clean-up can mistake it for a leftover.
    if (!Path.empty()) {
        ::unlink(Path.c_str());
    }
}

void removeStaleTemporaries(const std::filesystem::path& target) {
    const std::string targetName = target.filename().string();
    std::error_code error;
    std::filesystem::directory_iterator entries(folderOf(target), error);
    for (const std::filesystem::directory_iterator end{}; !error && entries != end;
         entries.increment(error)) {
        const auto& file = entries->path();
        if (isTemporaryOf(file.filename().string(), targetName)) {
            removeIfStale(file);
        }
    }
}

} // namespace kvadron
