#pragma once

#include <array>
#include <cstdint>

namespace kvadron {

// The grid the pieces fall into: columns -1..12 by rows -2..25, one byte per cell (0 empty,
// 1 filled), stored column by column from the top row down. Columns 1..10 by rows 1..20 are
// the visible field; the two columns on each side are walls, rows 21..25 the floor, rows -1
// and 0 hidden playing rows, and row -2 the top row.
class Well {
public:
    static constexpr int FirstColumn = -1;
    static constexpr int LastColumn = 12;
    static constexpr int FirstRow = -2;
    static constexpr int LastRow = 25;
    static constexpr int Columns = LastColumn - FirstColumn + 1;
    static constexpr int Rows = LastRow - FirstRow + 1;

    // Field columns and rows of the visible field.
    static constexpr int FieldColumns = 10;
    static constexpr int FieldRows = 20;

    std::uint8_t cell(int column, int row) const { return Cells[index(column, row)]; }
    void setCell(int column, int row, std::uint8_t value) { Cells[index(column, row)] = value; }

    // The well as the program starts: walls, floor and the whole top row filled, the playing
    // area below the top row empty.
    void initialise();
    // Empties the playing area for a new game: columns 1..10, rows -2..20.
    void clearPlayingArea();

    const std::array<std::uint8_t, Columns * Rows>& cells() const { return Cells; }

private:
    static constexpr int index(int column, int row) {
        return (column - FirstColumn) * Rows + (row - FirstRow);
    }

    std::array<std::uint8_t, Columns * Rows> Cells{};
};

} // namespace kvadron
