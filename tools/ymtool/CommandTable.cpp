// The commands of ymtool and what their --help says.
#include "tools/ymtool/Commands.h"

#include <array>

namespace kvadron::ymtool {

namespace {

constexpr std::array Table{
    Command{"unpack", "ARCHIVE OUTPUT", "unpack the first member of an -lh5- archive",
            "Unpacks the first member of an LHA archive packed with -lh5- into OUTPUT, with\n"
            "the game's own unpacker.\n",
            runUnpack},
    Command{"pack", "INPUT ARCHIVE [--name NAME]", "pack a file into a one-member -lh5- archive",
            "Packs INPUT into a one-member -lh5- archive. The member is named after INPUT\n"
            "and keeps its modification time.\n"
            "\n"
            "  --name NAME  name the member NAME (from standard input it is named after\n"
            "               ARCHIVE, or \"stdin\" when that is standard output too)\n",
            runPack},
    Command{"info", "SONG", "show what the player reads from a song",
            "Shows what the player reads from SONG, one \"key: value\" line each: its kind,\n"
            "frames, loop and end frame, duration, drums, name, author and comment.\n",
            runInfo},
    Command{"render", "SONG OUTPUT.wav [options]", "play a song into a WAV file",
            "Plays SONG through the player's output into a WAV file (44100 Hz, 16-bit\n"
            "stereo unless the options say otherwise); an OUTPUT of - writes the raw samples\n"
            "to standard output instead. Without --seconds the song plays to its end.\n"
            "\n"
            "  --seconds N        stop after N seconds (a decimal number, 0 or more; a song\n"
            "                     that ends sooner ends the output sooner without --loop)\n"
            "  --loop             wrap to the song's loop frame at its end, as the game does;\n"
            "                     a WAV file then needs --seconds\n"
            "  --mono             one channel instead of two\n"
            "  --8bit             8-bit samples instead of 16-bit\n"
            "  --no-oversampling  step the chip once per output sample, not per chip tick\n",
            runRender},
    Command{"play", "SONG [--loop]", "play a song on the sound card",
            "Plays SONG on the sound card until it ends, or for ever with --loop; Ctrl+C\n"
            "(exit status 130) or SIGTERM (exit status 0) stops it. SDL_AUDIODRIVER picks\n"
            "the sound driver.\n"
            "\n"
            "  --loop  wrap to the song's loop frame at its end, as the game does\n",
            runPlay},
};

} // namespace

std::span<const Command> commands() {
    return Table;
}

} // namespace kvadron::ymtool
