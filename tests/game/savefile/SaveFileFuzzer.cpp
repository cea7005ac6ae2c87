// Feeds arbitrary text to the saved-game reader: it must either refuse with one of the two
// platform errors or give a state within the rules' ranges that writes back to the same state.
#include "game/savefile/SaveFile.h"
#include "platform/text/FileErrors.h"
#include "platform/text/TextFile.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto lines = kvadron::splitTextLines(text, kvadron::SavedGameLineCount);
    kvadron::SavedGame game;
    try {
        game = kvadron::parseSavedGame(lines, "fuzz.kvd");
    } catch (const kvadron::InOutError&) {
        return 0;
    } catch (const kvadron::ConversionError&) {
        return 0;
    }
    for (const auto cell : game.Cells) {
        if (cell > 1) {
            std::abort();
        }
    }
    if (game.PieceX < 0 || game.PieceX > 9 || game.PieceY < -2 || game.PieceY > 19 ||
        game.PieceKind < 1 || game.PieceKind > 7 || game.NextKind < 1 || game.NextKind > 7 ||
        game.PieceTurn < 1 || game.PieceTurn > 4 || game.FallDelay < 1) {
        std::abort();
    }
    if (!(kvadron::parseSavedGame(kvadron::formatSavedGame(game), "again.kvd") == game)) {
        std::abort();
    }
    return 0;
}
