// A folder of small songs and archives for ymtool to work on, and ymtool run in it with what
// it wrote to standard output and standard error.
#pragma once

#include "tests/support/TempFolder.h"
#include "tests/support/YmtoolProcess.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace kvadron::ymtooltest {

struct Outcome {
    int Status = 0; // as YmtoolProcess::wait: minus the signal that ended it
    std::string Out;
    std::string Errors;
};

// A one-second "YM3!" song (50 frames) whose tone changes every frame, unpacked.
std::vector<std::uint8_t> shortSong(int frames = 50);
// An -lh5- archive of `data` whose member is called `name`.
std::vector<std::uint8_t> packedArchive(const std::vector<std::uint8_t>& data,
                                        const std::string& name);
// What CYmDecruncher unpacks from `archive`; empty when it refuses it.
std::vector<std::uint8_t> unpackedFrom(const std::string& archive);

class YmtoolFolder {
public:
    // The fixtures every test may use:
    //   song.ym   the short song, packed       raw.ym    the same song, unpacked
    //   empty     no bytes                     text.txt  a line of text
    //   adir/     a directory                  lh6.lzh   an archive packed with -lh6-
    //   cut.lzh   song.ym without its last half    head.lzh  its first ten bytes
    YmtoolFolder();

    std::string path(const std::string& name) const { return (Folder / name).string(); }
    // A file outside the folder, for what a test keeps apart from it.
    std::string scratch(const std::string& name) const { return (Scratch / name).string(); }
    std::string read(const std::string& name) const;
    void write(const std::string& name, const std::string& bytes) const;
    // The names in the folder, hidden ones included; a leftover temporary shows here.
    std::set<std::string> names() const;
    // The names of the fixtures above.
    static std::set<std::string> fixtureNames();

    // Runs ymtool in the folder (names are relative to it) with `input` on standard input.
    Outcome run(const std::vector<std::string>& args, const std::string& input = {},
                const testing::ChildSetup& setup = {}) const;

private:
    testing::TempFolder Folder;
    testing::TempFolder Scratch; // standard output and error, outside the folder looked at
};

} // namespace kvadron::ymtooltest
