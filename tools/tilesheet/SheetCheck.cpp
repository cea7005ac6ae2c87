/*
 * Tests a sheet in three passes: its size, then whether the background tile is one flat colour,
 * then whether the filled tile avoids that colour. Each pass relies on the one before, so the
 * first failure ends the check and the result holds at most one line.
 */
#include "SheetCheck.h"

#include "SheetLayout.h"

namespace kvadron::tilesheet {

std::vector<std::string> sheetProblems(const Picture& sheet) {
    std::vector<std::string> problems;
    if (sheet.width() < SheetWidth || sheet.height() < SheetHeight) {
        problems.push_back("the sheet is smaller than " + std::to_string(SheetWidth) + " x " +
                           std::to_string(SheetHeight));
        // The loops below read up to column 50 and row 17, which a smaller picture may lack. A
        // larger sheet passes.
        return problems;
    }
    // One corner pixel stands for the whole tile once the first loop has proved it flat.
    const Rgb key = sheet.at(BackgroundTile.Left, BackgroundTile.Top);
    for (int y = BackgroundTile.Top; y < BackgroundTile.Bottom; ++y) {
        for (int x = BackgroundTile.Left; x < BackgroundTile.Right; ++x) {
            if (!(sheet.at(x, y) == key)) {
                problems.push_back("the background tile is not one flat colour at " +
                                   std::to_string(x) + ", " + std::to_string(y));
                return problems;
            }
        }
    }
    for (int y = FilledTile.Top; y < FilledTile.Bottom; ++y) {
        for (int x = FilledTile.Left; x < FilledTile.Right; ++x) {
            if (sheet.at(x, y) == key) {
                problems.push_back("the filled tile uses the background colour at " +
                                   std::to_string(x) + ", " + std::to_string(y));
                return problems;
            }
        }
    }
    return problems;
}

} // namespace kvadron::tilesheet
