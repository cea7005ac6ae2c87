#pragma once

#include <filesystem>
#include <string>

namespace kvadron {

// What the start-up choice of the data folder depends on, gathered once so that the choice
// itself can be run on any made-up tree.
struct ProgramEnvironment {
    std::filesystem::path Executable; // the program file itself, links resolved; empty if unknown
    std::filesystem::path WorkingFolder; // where the program was started; empty if unknown
    std::string DataHome;                // $XDG_DATA_HOME as set; empty when unset
    std::string Home;                    // $HOME, else the account's home folder; empty if unknown
    // When the working folder is unknown (removed, say): the name it had, if the system still
    // tells it, and why it is unknown (errno).
    std::filesystem::path LostWorkingFolder;
    int WorkingFolderError = 0;
    // The folder named by --data, as given; empty when the command line names none.
    std::filesystem::path ChosenFolder;
};

// The environment of this process (/proc/self/exe, the working folder, the variables); no
// folder is chosen yet, as the command line is read later.
ProgramEnvironment currentEnvironment();

} // namespace kvadron
