#pragma once

#include <array>
#include <cstdint>

// The two forms of a position: Board, one cell per hole (cell 0 unused), and
// Mask, one bit per hole (bit i for hole i). Equal masks are equal positions.

namespace pegmoor {

using Board = std::array<bool, 16>;
using Mask = std::int32_t;

constexpr Mask HoleBit(int hole) { return Mask{1} << hole; }

inline constexpr Mask FullMask = 0xFFFE; // pegs in holes 1 to 15

constexpr Board BitsToBoard(Mask mask)
{
    Board board{};
    for (int i = 1; i < 16; ++i) board[i] = (mask & HoleBit(i)) != 0;
    return board;
}

constexpr Mask BoardToBits(const Board& board)
{
    Mask mask = 0;
    for (int i = 1; i < 16; ++i)
        if (board[i]) mask |= HoleBit(i);
    return mask;
}

} // namespace pegmoor
