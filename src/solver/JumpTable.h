#pragma once

#include "modConvert.h"
#include "modFunctions.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Every jump of the puzzle, worked out once at compile time from the hole
// coordinates. A peg may jump along any of the three directions of the
// triangle, so there are 36 jumps: 18 lines of three holes, each both ways.

namespace pegmoor {

// The order here is the order in which a peg tries its jumps.
enum class Direction : std::uint8_t { E, W, NE, SW, NW, SE };
inline constexpr std::array AllDirections{Direction::E,  Direction::W,  Direction::NE,
                                          Direction::SW, Direction::NW, Direction::SE};

constexpr std::string_view Letters(Direction way)
{
    constexpr std::array<std::string_view, 6> letters{"E", "W", "NE", "SW", "NW", "SE"};
    return letters[static_cast<std::size_t>(way)];
}

struct Jump {
    int From = 0;
    int Over = 0;
    int To = 0;
    Direction Way = Direction::E;

    constexpr Mask OverBit() const { return HoleBit(Over); }
    constexpr Mask Lands() const { return HoleBit(Over) | HoleBit(To); }
    constexpr Mask Flip() const { return HoleBit(From) | HoleBit(Over) | HoleBit(To); }
    // The peg on From is assumed; the jump needs a peg to jump over and an empty landing hole.
    constexpr bool Fits(Mask board) const { return (board & Lands()) == OverBit(); }
};

// The hole `steps` holes away from `hole` in direction `way`, or 0 off the board.
constexpr int Step(int hole, Direction way, int steps)
{
    int row = GetRow(hole);
    int column = GetColumn(hole);
    const int diagonal = GetDiagonal(hole);
    switch (way) {
    case Direction::E: column += steps; break;
    case Direction::W: column -= steps; break;
    case Direction::NE: row += steps; break;
    case Direction::SW: row -= steps; break;
    case Direction::NW: row += steps; column = diagonal - row + 1; break;
    case Direction::SE: row -= steps; column = diagonal - row + 1; break;
    }
    const bool onBoard = row >= 1 && row <= 5 && column >= 1 && column <= 6 - row;
    return onBoard ? GetHole(row, column, 0) : 0;
}

namespace detail {

constexpr int CountJumps()
{
    int count = 0;
    for (int hole = 1; hole <= HoleCount; ++hole)
        for (Direction way : AllDirections)
            if (Step(hole, way, 2) != 0) ++count;
    return count;
}

} // namespace detail

inline constexpr int JumpCount = detail::CountJumps();

// Jumps ordered by the hole they leave, then by direction.
inline constexpr std::array<Jump, JumpCount> Jumps = [] {
    std::array<Jump, JumpCount> jumps{};
    std::size_t n = 0;
    for (int hole = 1; hole <= HoleCount; ++hole)
        for (Direction way : AllDirections)
            if (const int to = Step(hole, way, 2); to != 0)
                jumps[n++] = Jump{hole, Step(hole, way, 1), to, way};
    return jumps;
}();

// FirstJump[h] .. FirstJump[h + 1] are the jumps that leave hole h.
inline constexpr std::array<std::uint8_t, 17> FirstJump = [] {
    std::array<std::uint8_t, 17> first{};
    std::size_t n = 0;
    for (int hole = 0; hole <= 16; ++hole) {
        while (n < Jumps.size() && Jumps[n].From < hole) ++n;
        first[hole] = static_cast<std::uint8_t>(n);
    }
    return first;
}();

constexpr std::span<const Jump> JumpsFrom(int hole)
{
    return std::span<const Jump>(Jumps).subspan(FirstJump[hole], FirstJump[hole + 1] - FirstJump[hole]);
}

constexpr int JumpIndex(const Jump& jump) { return static_cast<int>(&jump - Jumps.data()); }

static_assert(JumpCount == 36);
static_assert(FirstJump[1] == 0 && FirstJump[16] == JumpCount);
static_assert([] {
    for (const Jump& jump : Jumps) {
        bool reversed = false;
        for (const Jump& other : Jumps)
            reversed = reversed || (other.From == jump.To && other.Over == jump.Over && other.To == jump.From);
        if (!reversed) return false;
    }
    return true;
}(), "every jump can be made backwards");

// Appends one move, "*" hole direction target, to a move text.
inline void AppendMove(std::string& moves, const Jump& jump)
{
    moves += '*';
    moves += std::to_string(jump.From);
    moves += Letters(jump.Way);
    moves += std::to_string(jump.To);
}

} // namespace pegmoor
