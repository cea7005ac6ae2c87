/*
 * Blanks control bytes in a copy of the stored text, then converts that copy to UTF-8.
 */
#include "tools/ymtool/SongText.h"

#include "platform/text/Cp1251.h"

namespace kvadron::ymtool {

std::string printableSongText(const std::string& text) {
    std::string bytes = text;
    for (char& c : bytes) {
        // Without the cast, Cyrillic letters would be negative where char is signed, and turn into
        // spaces too.
        if (static_cast<unsigned char>(c) < 32) {
            c = ' ';
        }
    }
    return fromCp1251(bytes);
}

} // namespace kvadron::ymtool
