#include "game/datafolder/Usage.h"

#include "game/datafolder/DataFolder.h"

#include <kvadron/Version.h>

#include <cstring>

namespace kvadron {
namespace {

// " (here FOLDER)" when the environment gives one.
std::string here(const std::filesystem::path& folder) {
    return folder.empty() ? std::string() : " (here " + folder.string() + ")";
}

} // namespace

CommandLineRequest requestOf(std::span<const std::string_view> arguments) {
    for (const std::string_view argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            return CommandLineRequest::Help;
        }
        if (argument == "--version") {
            return CommandLineRequest::Version;
        }
    }
    return CommandLineRequest::Play;
}

std::string versionText() {
    return "kvadron " + std::string(Version) + "\n";
}

std::string usageText(const ProgramEnvironment& environment) {
    const std::string tileSheet(TileSheetFile);
    const std::string records(RecordsFileName);
    return "usage: kvadron [--help | --version]\n"
           "\n"
           "Квадрон (Kvadron), a falling-block game with chiptune music. It takes no arguments\n"
           "of its own (Qt's, such as -platform or -style, are accepted).\n"
           "\n"
           "Where it plays and keeps the records (" +
           records + "):\n  - started in a folder that holds " + tileSheet +
           ", it plays there and the records are ./" + records +
           ";\n"
           "  - otherwise, when installed with its files in ../share/kvadron beside the\n"
           "    program's folder" +
           here(installedFolder(environment)) +
           ",\n"
           "    it plays in $XDG_DATA_HOME/kvadron,\n"
           "    by default ~/.local/share/kvadron" +
           here(perUserFolder(environment)) +
           ".\n"
           "    The first start creates that folder and copies the tile sheet, the tunes and\n"
           "    an empty " +
           records +
           " there; a later start replaces a tile sheet or tune that a newer\n"
           "    install has changed and never overwrites the records. Saved games (.kvd)\n"
           "    then open and save from the home folder;\n"
           "  - a game that is not installed plays in the folder it is started in.\n"
           "\n"
           "Exit status: 0 when the window is closed or after --help and --version; 1 when\n"
           "the game cannot start (no display, no data folder or files); 2 for an unknown\n"
           "argument.\n";
}

std::string unknownArgumentMessage(std::string_view argument) {
    return "kvadron: unknown argument '" + std::string(argument) + "' (see kvadron --help)\n";
}

std::string standardOutputFailureMessage(int errorNumber) {
    return "kvadron: cannot write to standard output: " + std::string(std::strerror(errorNumber)) +
           "\n";
}

} // namespace kvadron
