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
    return "usage: kvadron [--data FOLDER] [--help | --version]\n"
           "\n"
           "Квадрон (Kvadron), a falling-block game with chiptune music. Qt's own options,\n"
           "such as -platform or -style, are accepted too.\n"
           "\n"
           "  --data FOLDER  play with the files in FOLDER (" +
           tileSheet +
           ", the tunes and the records)\n"
           "  --help, -h     print this text\n"
           "  --version      print the version\n"
           "\n"
           "Where it plays and keeps the records (" +
           records +
           "):\n"
           "  - with --data FOLDER, in FOLDER, and the records are FOLDER/" +
           records +
           ";\n"
           "  - installed, with its files in ../share/kvadron beside the program's folder" +
           here(installedFolder(environment)) +
           ",\n"
           "    in $XDG_DATA_HOME/kvadron, by default ~/.local/share/kvadron" +
           here(perUserFolder(environment)) +
           ",\n"
           "    whatever folder it is started in. The first start creates that folder and\n"
           "    copies the tile sheet, the tunes and an empty " +
           records +
           " there; a later start\n"
           "    replaces a tile sheet or tune that a newer install has changed and never\n"
           "    overwrites the records. Saved games (.kvd) then open and save from the home\n"
           "    folder;\n"
           "  - not installed, in the folder it is started in.\n"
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
