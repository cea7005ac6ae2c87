#include "player/UnpackRefusal.h"

#include "formats/LhaHeader.h"
#include "formats/YmSongFormat.h"

#include <string>
#include <string_view>

namespace kvadron {

std::string_view methodIdOf(std::span<const std::uint8_t> archive) {
    if (archive.size() < MethodAt + MethodSize) {
        return {};
    }
    const std::string_view id(reinterpret_cast<const char*>(archive.data() + MethodAt), MethodSize);
    return isMethodId(id) ? id : std::string_view{};
}

namespace {

std::string notAnArchive(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) {
        return "empty file";
    }
    if (songKindOf(bytes) != YmSongKind::Unrecognised) {
        return "an unpacked " +
               std::string(reinterpret_cast<const char*>(bytes.data()), SongMagicSize) +
               " song, not an LHA archive";
    }
    return "neither a YM song (" + knownSongMagics(", ") + ") nor an LHA archive";
}

} // namespace

std::string overCapText() {
    return "larger than " + std::to_string(MaxUnpackedBytes >> 20) +
           " MiB unpacked, more than the player unpacks";
}

std::string knownSongMagics(std::string_view lastSeparator) {
    std::string list;
    for (std::size_t i = 0; i < SongMagics.size(); ++i) {
        if (i > 0) {
            list += i + 1 < SongMagics.size() ? ", " : lastSeparator;
        }
        list += SongMagics[i].Magic;
    }
    return list;
}

std::string refusalText(const CYmDecruncher& decruncher, std::span<const std::uint8_t> archive) {
    using Refusal = CYmDecruncher::Refusal;
    if (decruncher.refusal() == Refusal::None) {
        return {};
    }
    const std::string_view method = methodIdOf(archive);
    if (method.empty()) {
        return notAnArchive(archive);
    }
    if (method != Lh5Method) {
        return "packed with " + std::string(method) + ", not " + std::string(Lh5Method);
    }
    if (archive.size() < BaseHeaderSize) {
        return "truncated archive: it ends inside the member header";
    }
    switch (decruncher.refusal()) {
    case Refusal::Missing:
        return "no such file";
    case Refusal::BadHeader:
        return "damaged member header";
    case Refusal::TooLarge:
        return overCapText();
    case Refusal::Truncated:
        return "truncated archive: the member ends before its packed size";
    case Refusal::ShortData:
        return "damaged packed data: they end before the member's unpacked size";
    case Refusal::CorruptData:
        return "damaged packed data";
    case Refusal::CrcMismatch:
        return "damaged packed data: the unpacked data do not match the member's CRC";
    case Refusal::OtherMethod: // told above, by the method id
    case Refusal::None:
        break;
    }
    return "not unpacked";
}

} // namespace kvadron
