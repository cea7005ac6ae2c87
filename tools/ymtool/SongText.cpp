#include "tools/ymtool/SongText.h"

namespace kvadron::ymtool {

std::string printableSongText(const char* text) {
    std::string line = text != nullptr ? text : "";
    // Bytes below 32 are control characters in UTF-8 too, never part of a longer character.
    for (char& c : line) {
        if (static_cast<unsigned char>(c) < 32) {
            c = ' ';
        }
    }
    return line;
}

} // namespace kvadron::ymtool
