#include "tests/tools/ymtool/YmtoolFolder.h"

#include "formats/LhaHeader.h"
#include "player/CYmDecruncher.h"
#include "tests/support/FileBytes.h"
#include "tests/support/SongImages.h"
#include "tools/lhapack/LhaPack.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

namespace kvadron::ymtooltest {

namespace {

// Standard input from a file holding `input`, so that the child reads it to its end.
testing::UniqueFd inputFile(const std::filesystem::path& file, const std::string& input) {
    testing::writeBytes(file, input);
    testing::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        throw std::runtime_error("cannot open " + file.string());
    }
    return fd;
}

} // namespace

std::vector<std::uint8_t> shortSong(int frames) {
    return songtest::toneSweepImage(frames);
}

std::vector<std::uint8_t> packedArchive(const std::vector<std::uint8_t>& data,
                                        const std::string& name) {
    return lhapack::packLh5Archive(data, name);
}

std::vector<std::uint8_t> unpackedFrom(const std::string& archive) {
    CYmDecruncher decruncher;
    const std::vector<std::uint8_t> bytes(archive.begin(), archive.end());
    if (!decruncher.Unpack(bytes)) {
        return {};
    }
    const auto unpacked = decruncher.unpackedBytes();
    return {unpacked.begin(), unpacked.end()};
}

YmtoolFolder::YmtoolFolder() {
    const std::vector<std::uint8_t> song = shortSong();
    const std::vector<std::uint8_t> packed = packedArchive(song, "song.ym");
    Folder.write("song.ym", packed);
    Folder.write("raw.ym", song);
    Folder.write("empty", "");
    Folder.write("text.txt", "not a song\n");
    std::filesystem::create_directory(Folder / "adir");
    std::vector<std::uint8_t> otherMethod = packed;
    otherMethod[5] = '6'; // "-lh5-" becomes "-lh6-"
    Folder.write("lh6.lzh", otherMethod);
    Folder.write("cut.lzh", std::span(packed).first(packed.size() / 2));
    Folder.write("head.lzh", std::span(packed).first(10));
    std::vector<std::uint8_t> overCap = packed;
    overCap[OriginalSizeAt + 3] = 0x7F; // an unpacked size of some 2 GB
    Folder.write("big.lzh", overCap);
}

std::set<std::string> YmtoolFolder::fixtureNames() {
    return {"song.ym", "raw.ym",  "empty",    "text.txt", "adir",
            "lh6.lzh", "cut.lzh", "head.lzh", "big.lzh"};
}

std::string YmtoolFolder::read(const std::string& name) const {
    return testing::readBytes(Folder / name);
}

void YmtoolFolder::write(const std::string& name, const std::string& bytes) const {
    Folder.write(name, bytes);
}

std::set<std::string> YmtoolFolder::names() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Folder.path())) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

Outcome YmtoolFolder::run(const std::vector<std::string>& args, const std::string& input,
                          const testing::ChildSetup& setup) const {
    const testing::UniqueFd in = inputFile(Scratch / "in", input);
    testing::ChildSetup inFolder = setup;
    if (inFolder.StandardInput < 0) {
        inFolder.StandardInput = in.get();
    }
    // In the folder, so that the names in messages are the names given.
    inFolder.WorkingDirectory = Folder.path();
    Outcome outcome;
    outcome.Status = testing::runYmtool(args, {}, Scratch / "out", Scratch / "errors", inFolder);
    outcome.Out = testing::readBytes(Scratch / "out");
    outcome.Errors = testing::readBytes(Scratch / "errors");
    return outcome;
}

} // namespace kvadron::ymtooltest
