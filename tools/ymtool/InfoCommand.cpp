// ymtool info SONG: what the player reads from a song file, one "key: value" line each.
#include "tools/ymtool/Arguments.h"
#include "tools/ymtool/CommandFiles.h"
#include "tools/ymtool/Commands.h"
#include "tools/ymtool/FileReason.h"
#include "tools/ymtool/InputFile.h"
#include "tools/ymtool/SongFile.h"
#include "tools/ymtool/SongText.h"

#include <cerrno>
#include <cstdio>
#include <string>

namespace kvadron::ymtool {

namespace {

// Takes the value as an argument to %s, so a percent sign in a song's text is printed as it is.
void printLine(const char* key, const std::string& value) {
    std::printf("%s: %s\n", key, value.c_str());
}

} // namespace

int runInfo(std::span<const std::string_view> args) {
    // With no known options, anything that looks like an option is a UsageError; "-" still passes
    // as the song's name.
    const Arguments arguments = parseArguments(args, {});
    // Must precede the access to Positionals[0], which is unchecked.
    expectPositionals(arguments, 1);
    InputFile input(arguments.Positionals[0]);
    const LoadedSong loaded(input.name(), input.readAll());
    // These references come from `loaded`, so it has to stay in scope until the last line is
    // printed.
    const CYmEngine& engine = loaded.engine();
    const CYmSong& song = *engine.Song;
    printLine("kind", loaded.magic() + " (" +
                          std::to_string(static_cast<unsigned>(engine.Range.Kind)) + ")");
    printLine("packed", loaded.packed() ? "-lh5-" : "no");
    printLine("frames", std::to_string(engine.FrameCount));
    printLine("loop frame", std::to_string(engine.Range.LoopFrame));
    printLine("end frame", std::to_string(engine.Range.EndFrame));
    printLine("duration ms", std::to_string(engine.DurationMs));
    printLine("drums", std::to_string(engine.DigiDrums.size()));
    // Texts from the file go through printableSongText before they reach the terminal.
    printLine("song name", printableSongText(song.SongName));
    printLine("author", printableSongText(song.Author));
    printLine("comment", printableSongText(song.Comment));
    // Output may sit in the buffer until now, so an error such as a full disk can first show here.
    // Without the check the command would return 0 for lost output.
    if (std::fflush(stdout) != 0) {
        throw CommandError(displayName("-", true) + ": " + fileReason(errno));
    }
    return 0;
}

} // namespace kvadron::ymtool
