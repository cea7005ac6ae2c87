#include "game/TileSheetPainter.h"

#include "platform/text/SystemErrorText.h"
#include "platform/text/TextFileErrors.h"
#include "platform/ui/HandlerGuard.h"

#include <string>

namespace kvadron {

void TileSheetPainter::putTile(Tile tile, int column, int row) {
    const ui::Rect cell{CellSize * (column - 1), CellSize * (row - 1), CellSize * column,
                        CellSize * row};
    Image.canvas().copyRect(cell, Sheet.canvas(), sourceOf(tile));
}

std::unique_ptr<ui::Bitmap> loadTileSheet(const std::filesystem::path& file) {
    std::unique_ptr<ui::Bitmap> sheet =
        ui::whileDoing("Не удалось загрузить плитки игры из файла " + quotedFileName(file),
                       [&] { return ui::Bitmap::loadFromFile(file); });
    const ui::Canvas& picture = sheet->canvas();
    if (picture.width() < TileSheetWidth || picture.height() < TileSheetHeight) {
        throw readError(file, "рисунок в нём размером " + std::to_string(picture.width()) + "×" +
                                  std::to_string(picture.height()) +
                                  ", а плиткам игры нужно не меньше " +
                                  std::to_string(TileSheetWidth) + "×" +
                                  std::to_string(TileSheetHeight) + " точек");
    }
    return sheet;
}

} // namespace kvadron
