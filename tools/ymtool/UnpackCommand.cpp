// ymtool unpack ARCHIVE OUTPUT: the first member of an "-lh5-" archive, through the player's
// own unpacker, so that what the tool accepts is what the game plays.
#include "player/UnpackRefusal.h"
#include "tools/ymtool/Arguments.h"
#include "tools/ymtool/CommandFiles.h"
#include "tools/ymtool/Commands.h"
#include "tools/ymtool/InputFile.h"
#include "tools/ymtool/OutputFile.h"

#include "player/CYmDecruncher.h"

#include <array>
#include <string>

namespace kvadron::ymtool {

int runUnpack(std::span<const std::string_view> args) {
    const Arguments arguments = parseArguments(args, {});
    expectPositionals(arguments, {"ARCHIVE", "OUTPUT"});
    InputFile archive(arguments.Positionals[0]);
    const std::array inputs{&archive};
    OutputFile output(arguments.Positionals[1], std::span<const InputFile* const>(inputs));
    const std::vector<std::uint8_t> bytes = archive.readAll();
    CYmDecruncher decruncher;
    if (!decruncher.Unpack(bytes)) {
        throw CommandError(archive.name() + ": " + refusalText(decruncher, bytes));
    }
    output.write(decruncher.unpackedBytes());
    output.commit();
    return 0;
}

} // namespace kvadron::ymtool
