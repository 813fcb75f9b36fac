#pragma once

#include "Bits.h"

#include <bit>
#include <cstdint>
#include <type_traits>
#include <utility>

// The triangle of `Rows` rows, worked out at compile time. Holes are numbered
// from 1 at the bottom left, row by row, the apex last; row 1 is the bottom
// row, with Rows holes. The column counts from the left of its row and the
// diagonal is row + column - 1, so equal columns run parallel to the left side
// and equal diagonals parallel to the right side.
//
// A position is a mask with bit h set when hole h holds a peg; bit 0 is never
// used. The mask is the smallest unsigned word that holds every hole.

namespace pegmoor {

inline constexpr int FewestRows = 4;
// The largest board of every engine: its positions fit in 64 bits.
inline constexpr int MostRows = 10;
// The largest board of all, for the work that needs no table of every
// position (one game to one peg, a replay, a picture).
inline constexpr int LargestRows = 12;

// The triangle's arithmetic for a number of rows known at run time; Geometry
// below is the same for a number known when compiling.
namespace shape {

constexpr int Holes(int rows) { return rows * (rows + 1) / 2; }
constexpr int RowLength(int rows, int row) { return rows + 1 - row; }
constexpr int RowStart(int rows, int row) { return 1 + (row - 1) * (2 * rows + 2 - row) / 2; }

constexpr int Row(int rows, int hole)
{
    int row = 1;
    while (row < rows && hole >= RowStart(rows, row + 1)) ++row;
    return row;
}

constexpr int Column(int rows, int hole) { return hole - RowStart(rows, Row(rows, hole)) + 1; }

constexpr bool OnBoard(int rows, int row, int column)
{
    return row >= 1 && row <= rows && column >= 1 && column <= RowLength(rows, row);
}

// The hole at (row, column), or 0 off the board.
constexpr int HoleAt(int rows, int row, int column)
{
    return OnBoard(rows, row, column) ? RowStart(rows, row) + column - 1 : 0;
}

} // namespace shape

template <int R>
struct Geometry {
    static_assert(R >= 3 && R <= LargestRows);

    static constexpr int Rows = R;
    static constexpr int Holes = R * (R + 1) / 2;
    using Mask = std::conditional_t<(Holes < 32), std::uint32_t, std::conditional_t<(Holes < 64), std::uint64_t, Wide>>;
    // The mask the searches of any size use: 64 bits while they hold every
    // hole, 128 beyond.
    using Wider = std::conditional_t<(Holes < 64), std::uint64_t, Wide>;

    static constexpr Mask Bit(int hole) { return Mask{1} << hole; }
    // Pegs in every hole.
    static constexpr Mask Full = static_cast<Mask>(((Mask{1} << Holes) - 1) << 1);

    // The number of holes in a row and the first hole of it.
    static constexpr int RowLength(int row) { return shape::RowLength(Rows, row); }
    static constexpr int RowStart(int row) { return shape::RowStart(Rows, row); }

    static constexpr int Row(int hole) { return shape::Row(Rows, hole); }
    static constexpr int Column(int hole) { return shape::Column(Rows, hole); }
    static constexpr int Diagonal(int hole) { return Row(hole) + Column(hole) - 1; }

    // The holes along the triangle's three sides, and its three corners.
    static constexpr Mask Sides = [] {
        Mask sides = 0;
        for (int hole = 1; hole <= Holes; ++hole)
            if (Row(hole) == 1 || Column(hole) == 1 || Diagonal(hole) == Rows) sides |= Bit(hole);
        return sides;
    }();
    static constexpr Mask Corners = Bit(1) | Bit(Rows) | Bit(Holes);

    static constexpr bool OnBoard(int row, int column) { return shape::OnBoard(Rows, row, column); }
    // The hole at (row, column), or 0 off the board.
    static constexpr int HoleAt(int row, int column) { return shape::HoleAt(Rows, row, column); }

    static constexpr int Pegs(Mask board) { return bits::Count(board); }
    static constexpr bool ValidHole(int hole) { return hole >= 1 && hole <= Holes; }
};

// Calls work.template operator()<R>() with R the number of rows, which must
// be from FewestRows to MostRows: the one place where a size chosen at run
// time picks the board type.
template <typename Work>
constexpr decltype(auto) WithRows(int rows, Work&& work)
{
    switch (rows) {
    case 4: return work.template operator()<4>();
    case 6: return work.template operator()<6>();
    case 7: return work.template operator()<7>();
    case 8: return work.template operator()<8>();
    case 9: return work.template operator()<9>();
    case 10: return work.template operator()<10>();
    default: return work.template operator()<5>();
    }
}

// The same for every size up to LargestRows.
template <typename Work>
constexpr decltype(auto) WithAnyRows(int rows, Work&& work)
{
    switch (rows) {
    case 11: return work.template operator()<11>();
    case 12: return work.template operator()<12>();
    default: return WithRows(rows, std::forward<Work>(work));
    }
}

} // namespace pegmoor
