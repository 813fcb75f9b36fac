#pragma once

// Coordinates of the fifteen holes. Row 1 is the bottom row (holes 1 to 5),
// row 5 the apex (hole 15). The column counts from the left of its row; the
// diagonal is row + column - 1, so equal diagonals run parallel to the
// right-hand side of the triangle.

namespace pegmoor {

inline constexpr int HoleCount = 15;

constexpr int GetRow(int hole)
{
    if (hole < 6) return 1;
    if (hole < 10) return 2;
    if (hole < 13) return 3;
    if (hole < 15) return 4;
    return 5;
}

constexpr int GetColumn(int hole)
{
    switch (hole) {
    case 5: return 5;
    case 4: case 9: return 4;
    case 3: case 8: case 12: return 3;
    case 2: case 7: case 11: case 14: return 2;
    default: return 1;
    }
}

constexpr int GetDiagonal(int hole)
{
    switch (hole) {
    case 1: return 1;
    case 2: case 6: return 2;
    case 3: case 7: case 10: return 3;
    case 4: case 8: case 11: case 13: return 4;
    default: return 5;
    }
}

// First hole of each row; index 0 unused.
inline constexpr int RowStart[] = {0, 1, 6, 10, 13, 15};

// The hole at (row, column), or at (row, diagonal) when the column is 0.
// Gives 0 for a place that is not on the board, except that row 5 always
// gives the apex and row 1 takes the column (or diagonal) as it is.
constexpr int GetHole(int row, int column, int diagonal)
{
    if (row < 1 || row > 5) return 0;
    if (row == 5) return 15;
    const int place = column != 0 ? column : diagonal - row + 1;
    if (row == 1) return place;
    if (place < 1 || place > 6 - row) return 0;
    return RowStart[row] + place - 1;
}

} // namespace pegmoor
