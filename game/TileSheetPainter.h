#pragma once

#include "game/BoardDrawing.h"
#include "platform/qt/Bitmap.h"
#include "platform/qt/Image.h"

#include <algorithm>
#include <filesystem>
#include <memory>

namespace kvadron {

// Copies tiles of the tile sheet onto the 17 x 17 cells of an image, stretching each tile to
// the cell.
class TileSheetPainter final : public TilePainter {
public:
    TileSheetPainter(const ui::Bitmap& sheet, ui::Image& image) : Sheet(sheet), Image(image) {}
    void putTile(Tile tile, int column, int row) override;

    // Where each tile lies on the sheet.
    static constexpr ui::Rect sourceOf(Tile tile) {
        switch (tile) {
        case Tile::Filled:
            return ui::Rect{0, 0, 17, 18};
        case Tile::Empty:
            return ui::Rect{17, 0, 35, 18};
        case Tile::Background:
            break;
        }
        return ui::Rect{35, 0, 51, 18};
    }

private:
    const ui::Bitmap& Sheet;
    ui::Image& Image;
};

// The pixel of the sheet whose colour the windows take.
inline constexpr int WindowColourX = 33;
inline constexpr int WindowColourY = 16;

// The least width and height of a tile sheet: every tile lies on it, and so does the pixel
// that gives the windows their colour.
inline constexpr int TileSheetWidth = std::max(
    {TileSheetPainter::sourceOf(Tile::Filled).Right, TileSheetPainter::sourceOf(Tile::Empty).Right,
     TileSheetPainter::sourceOf(Tile::Background).Right, WindowColourX + 1});
inline constexpr int TileSheetHeight =
    std::max({TileSheetPainter::sourceOf(Tile::Filled).Bottom,
              TileSheetPainter::sourceOf(Tile::Empty).Bottom,
              TileSheetPainter::sourceOf(Tile::Background).Bottom, WindowColourY + 1});
static_assert(TileSheetWidth == 51 && TileSheetHeight == 18);

// The tile sheet from its file: Bitmap::loadFromFile's errors, and InOutError naming the file
// when its picture is smaller than the tiles need, which would draw the game in the colour of
// the missing pixels (white), the pieces invisible.
std::unique_ptr<ui::Bitmap> loadTileSheet(const std::filesystem::path& file);

} // namespace kvadron
