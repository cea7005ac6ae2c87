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
            "Plays SONG through the player's library into a WAV file (44100 Hz, 16-bit\n"
            "stereo PCM unless the options say otherwise). An OUTPUT of - writes the same\n"
            "WAV file to standard output, for a program that reads one from a pipe (such as\n"
            "sox - or lame -); --raw writes the bare samples instead, without a header.\n"
            "Without --seconds the song plays to its end. An option's value may follow it\n"
            "or an = sign (--seconds 30, --seconds=30).\n"
            "\n"
            "  --seconds N        stop after N seconds (a decimal number, 0 or more; a song\n"
            "                     that ends sooner ends the output sooner without --loop)\n"
            "  --loop             wrap to the song's loop frame at its end, as the game does;\n"
            "                     a WAV file then needs --seconds\n"
            "  --mono             one channel instead of two\n"
            "  --8bit             8-bit samples instead of 16-bit\n"
            "  --float            32-bit float samples (WAV format 3, IEEE float) instead of\n"
            "                     16-bit; not with --8bit\n"
            "  --rate HZ          HZ samples a second, 8000 to 192000, instead of 44100; the\n"
            "                     chip runs at that rate, nothing is resampled\n"
            "  --no-oversampling  step the chip once per output sample, not per chip tick\n"
            "  --raw              the samples alone, channels interleaved, in the machine's\n"
            "                     byte order, no WAV header; with --loop and no --seconds\n"
            "                     they never end\n",
            runRender},
    Command{"play", "SONG [--loop]", "play a song on the sound card",
            "Plays SONG on the sound card until it ends, or for ever with --loop, and shows\n"
            "how far the card has played it; Ctrl+C (exit status 130) or SIGTERM (exit\n"
            "status 0) stops it. SDL_AUDIODRIVER picks the sound driver.\n"
            "\n"
            "  --loop  wrap to the song's loop frame at its end, as the game does\n",
            runPlay},
};

} // namespace

std::span<const Command> commands() {
    return Table;
}

} // namespace kvadron::ymtool
