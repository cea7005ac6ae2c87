// ymtool info SONG: what the player reads from a song file, one "key: value" line each.
#include "tools/ymtool/Arguments.h"
#include "tools/ymtool/CommandFiles.h"
#include "tools/ymtool/Commands.h"
#include "tools/ymtool/FileReason.h"
#include "tools/ymtool/InputFile.h"
#include "tools/ymtool/SongText.h"
#include "tools/ymtool/YmSong.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <string>

namespace kvadron::ymtool {

namespace {

// How the kind line shows each kind: its magic, and the number the tool has always shown
// beside it (the song record's, in which "YM2!" and "YM3!" play alike).
struct KindShown {
    const char* Magic;
    unsigned Number;
};

constexpr std::array<KindShown, 5> Kinds{{
    {"YM2!", 0}, // KVYM_KIND_YM2
    {"YM3!", 0}, // KVYM_KIND_YM3
    {"YM3b", 1}, // KVYM_KIND_YM3B
    {"YM5!", 2}, // KVYM_KIND_YM5
    {"YM6!", 3}, // KVYM_KIND_YM6
}};

std::string kindLine(std::uint32_t kind) {
    if (kind >= Kinds.size()) {
        return "unknown (" + std::to_string(kind) + ")";
    }
    return std::string(Kinds[kind].Magic) + " (" + std::to_string(Kinds[kind].Number) + ")";
}

// Takes the value as an argument to %s, so a percent sign in a song's text is printed as it is.
void printLine(const char* key, const std::string& value) {
    std::printf("%s: %s\n", key, value.c_str());
}

} // namespace

int runInfo(std::span<const std::string_view> args) {
    const Arguments arguments = parseArguments(args, {});
    expectPositionals(arguments, {"SONG"});
    InputFile input(arguments.Positionals[0]);
    const YmSong song(input.name(), input.readAll(), defaultOptions(false));
    const kvym_info& info = song.info();
    printLine("kind", kindLine(info.kind));
    printLine("packed", info.packed != 0 ? "-lh5-" : "no");
    printLine("frames", std::to_string(info.frame_count));
    printLine("loop frame", std::to_string(info.loop_frame));
    // A song plays from its first frame to its last: it ends where its frames do.
    printLine("end frame", std::to_string(info.frame_count));
    printLine("duration ms", std::to_string(info.duration_ms));
    printLine("drums", std::to_string(info.digidrum_count));
    printLine("song name", printableSongText(info.name));
    printLine("author", printableSongText(info.author));
    printLine("comment", printableSongText(info.comment));
    if (std::fflush(stdout) != 0) {
        throw CommandError(displayName("-", true) + ": " + fileReason(errno));
    }
    return 0;
}

} // namespace kvadron::ymtool
