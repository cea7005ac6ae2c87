// ymtool info SONG: what the player reads from a song file, one "key: value" line each.
#include "tools/ymtool/CommandFiles.h"
#include "tools/ymtool/Commands.h"
#include "tools/ymtool/SongFile.h"
#include "tools/ymtool/SongText.h"

#include <cstdio>
#include <string>

namespace kvadron::ymtool {

namespace {

void printLine(const char* key, const std::string& value) {
    std::printf("%s: %s\n", key, value.c_str());
}

} // namespace

int runInfo(std::span<const std::string_view> args) {
    expectArguments(args, 1, "info SONG");
    const auto engine = loadSong(std::string(args[0]));
    const CYmSong& song = *engine->Song;
    printLine("kind", songMagic(*engine) + " (" +
                          std::to_string(static_cast<unsigned>(engine->SongKind)) + ")");
    printLine("frames", std::to_string(engine->FrameCount));
    printLine("loop frame", std::to_string(engine->LoopFrame));
    printLine("end frame", std::to_string(engine->EndFrame));
    printLine("duration ms", std::to_string(engine->DurationMs));
    printLine("drums", std::to_string(engine->DigiDrums.size()));
    printLine("song name", printableSongText(song.SongName));
    printLine("author", printableSongText(song.Author));
    printLine("comment", printableSongText(song.Comment));
    return 0;
}

} // namespace kvadron::ymtool
