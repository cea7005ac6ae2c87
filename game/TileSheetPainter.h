#pragma once

#include "game/BoardDrawing.h"
#include "platform/qt/Bitmap.h"
#include "platform/qt/Image.h"

namespace kvadron {

// Copies tiles of the tile sheet onto the 17 x 17 cells of an image, stretching each tile to
// the cell.
class TileSheetPainter final : public TilePainter {
public:
    TileSheetPainter(const ui::Bitmap& sheet, ui::Image& image) : Sheet(sheet), Image(image) {}
    void putTile(Tile tile, int column, int row) override;

    // Where each tile lies on the sheet.
    static ui::Rect sourceOf(Tile tile);

private:
    const ui::Bitmap& Sheet;
    ui::Image& Image;
};

} // namespace kvadron
