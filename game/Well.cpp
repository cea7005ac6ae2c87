#include "game/Well.h"

namespace kvadron {

void Well::initialise() {
    for (int row = -1; row <= FieldRows; ++row) {
        for (int column : {-1, 0, 11, 12}) {
            setCell(column, row, 1);
        }
        for (int column = 1; column <= FieldColumns; ++column) {
            setCell(column, row, 0);
        }
    }
    for (int column = FirstColumn; column <= LastColumn; ++column) {
        for (int row = FieldRows + 1; row <= LastRow; ++row) {
            setCell(column, row, 1);
        }
        setCell(column, FirstRow, 1);
    }
}

void Well::clearPlayingArea() {
    for (int column = 1; column <= FieldColumns; ++column) {
        for (int row = FirstRow; row <= FieldRows; ++row) {
            setCell(column, row, 0);
        }
    }
}

} // namespace kvadron
