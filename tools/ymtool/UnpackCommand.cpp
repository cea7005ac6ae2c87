// ymtool unpack ARCHIVE OUTPUT: the first member of an "-lh5-" archive, through the player's
// own unpacker, so that what the tool accepts is what the game plays.
#include "tools/ymtool/CommandFiles.h"
#include "tools/ymtool/Commands.h"
#include "tools/ymtool/RefusalText.h"

#include "platform/text/FileErrors.h"
#include "player/CYmDecruncher.h"

#include <string>

namespace kvadron::ymtool {

int runUnpack(std::span<const std::string_view> args) {
    expectArguments(args, 2, "unpack ARCHIVE OUTPUT");
    const std::string archive(args[0]);
    const std::string output(args[1]);
    CYmDecruncher decruncher;
    try {
        if (!decruncher.Unpack(archive)) {
            throw CommandError(archive + ": " + refusalText(decruncher.refusal()));
        }
    } catch (const InOutError& error) {
        throw CommandError(error.what());
    }
    writeWholeFile(output, decruncher.unpackedBytes());
    return 0;
}

} // namespace kvadron::ymtool
