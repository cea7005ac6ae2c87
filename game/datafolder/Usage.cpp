#include "game/datafolder/Usage.h"

#include "game/datafolder/DataFolder.h"

#include <algorithm>

namespace kvadron {
namespace {

// " (here FOLDER)" when the environment gives one.
std::string here(const std::filesystem::path& folder) {
    return folder.empty() ? std::string() : " (here " + folder.string() + ")";
}

} // namespace

bool asksForHelp(std::span<const std::string_view> arguments) {
    return std::any_of(arguments.begin(), arguments.end(), [](std::string_view argument) {
        return argument == "--help" || argument == "-h";
    });
}

std::string usageText(const ProgramEnvironment& environment) {
    const std::string tileSheet(TileSheetFile);
    const std::string records(RecordsFile);
    return "usage: kvadron [--help]\n"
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
           "  - a game that is not installed plays in the folder it is started in.\n";
}

std::string unknownArgumentMessage(std::string_view argument) {
    return "kvadron: unknown argument '" + std::string(argument) + "' (see kvadron --help)\n";
}

} // namespace kvadron
