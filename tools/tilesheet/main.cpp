// tilesheet OUT.bmp        draws the game's tile sheet and writes it
// tilesheet --check IN.bmp checks that a sheet has what the game needs
// tilesheet --icon SIZE OUT.png draws the program's icon, SIZE x SIZE pixels
#include "BmpFile.h"
#include "IconArt.h"
#include "PngFile.h"
#include "SheetArt.h"
#include "SheetCheck.h"
#include "SheetLayout.h"

#include <charconv>
#include <cstdio>
#include <string_view>

namespace {

using namespace kvadron::tilesheet;

// Turns a problem list into an exit status, 0 for an empty list and 1 otherwise, so both the check
// and the drawing path can use it.
int report(const std::vector<std::string>& problems, const char* file) {
    for (const auto& problem : problems) {
        std::fprintf(stderr, "tilesheet: %s: %s\n", file, problem.c_str());
    }
    return problems.empty() ? 0 : 1;
}

// Returns 2 for a bad size and 1 for a failed write, matching the statuses in main.
int writeIcon(std::string_view sizeText, const char* file) {
    int size = 0;
    const auto [end, error] =
        std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size);
    // from_chars stops at the first character that is no digit and still reports success, so
    // "32px" is caught only by comparing end with the end of the text. Empty or overflowing text
    // sets error instead.
    if (error != std::errc{} || end != sizeText.data() + sizeText.size() ||
        size < SmallestIconSize || size > BiggestIconSize) {
        std::fprintf(stderr, "tilesheet: the icon size must be a number from %d to %d\n",
                     SmallestIconSize, BiggestIconSize);
        return 2;
    }
    if (!writePng(file, drawIcon(size))) {
        std::fprintf(stderr, "tilesheet: cannot write %s\n", file);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "--check") {
        const auto sheet = readBmp24(argv[2]);
        if (!sheet) {
            std::fprintf(stderr, "tilesheet: %s: not a readable 24-bit bitmap\n", argv[2]);
            return 1;
        }
        return report(sheetProblems(*sheet), argv[2]);
    }
    if (argc == 4 && std::string_view(argv[1]) == "--icon") {
        return writeIcon(argv[2], argv[3]);
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: tilesheet OUT.bmp | tilesheet --check IN.bmp | "
                             "tilesheet --icon SIZE OUT.png\n");
        return 2;
    }
    const Palette palette;
    const Picture sheet = drawTileSheet(palette);
    // The drawn sheet must pass the same test as a loaded one before anything is written, so a
    // palette whose filled tile uses the background colour leaves the output file untouched.
    if (report(sheetProblems(sheet), argv[1]) != 0) {
        return 1;
    }
    // Pixel 33, 16 is column 16, row 16 of the 18 x 18 empty tile, one pixel from its right and
    // bottom edges. drawEmptyCell paints the last two lines there in the window colour, so a
    // change to the layout or that border shows up here.
    if (!(sheet.at(WindowColourX, WindowColourY) == palette.Window)) {
        std::fprintf(stderr, "tilesheet: the window colour is not at %d, %d\n", WindowColourX,
                     WindowColourY);
        return 1;
    }
    if (!writeBmp24(argv[1], sheet)) {
        std::fprintf(stderr, "tilesheet: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
