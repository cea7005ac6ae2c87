#include "game/BoardDrawing.h"
#include "game/TileSheetPainter.h"
#include "game/Unit1.h"

namespace kvadron {

// Without a tile sheet (it could not be loaded, or the window has closed) nothing is drawn.

void TForm1::vievst() {
    if (TileSheet) {
        TileSheetPainter painter(*TileSheet, Image1);
        drawField(Game.Well, painter);
    }
}

void TForm1::vievnext() {
    if (TileSheet) {
        TileSheetPainter painter(*TileSheet, Image2);
        drawPreview(Game.NextKind, painter);
    }
}

void TForm1::viep() {
    if (TileSheet) {
        TileSheetPainter painter(*TileSheet, Image3);
        drawPiece(Game, painter);
    }
    const ImagePosition place = pieceImagePosition(Game.PieceX, Game.PieceY);
    Image3.setTop(place.Top);
    Image3.setLeft(place.Left);
}

} // namespace kvadron
