#pragma once

#include "Geometry.h"
#include "modConvert.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// The jumps of the puzzle on a triangle of any size: a peg jumps over a
// neighbouring peg, along a line of the triangle, into the empty hole beyond.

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

template <typename M>
constexpr M HoleBitOf(int hole)
{
    return M{1} << hole;
}

// The masks of a jump on a board whose mask type is M; M defaults to the
// 15-hole board's.
struct Jump {
    int From = 0;
    int Over = 0;
    int To = 0;
    Direction Way = Direction::E;

    template <typename M = Mask>
    constexpr M OverBit() const { return HoleBitOf<M>(Over); }
    template <typename M = Mask>
    constexpr M Lands() const { return HoleBitOf<M>(Over) | HoleBitOf<M>(To); }
    template <typename M = Mask>
    constexpr M Flip() const { return HoleBitOf<M>(From) | HoleBitOf<M>(Over) | HoleBitOf<M>(To); }
    // The peg on From is assumed; the jump needs a peg to jump over and an empty landing hole.
    template <typename M>
    constexpr bool Fits(M board) const { return (board & Lands<M>()) == OverBit<M>(); }
    // The same with the peg on From checked too.
    template <typename M>
    constexpr bool Legal(M board) const { return (board & Flip<M>()) == (HoleBitOf<M>(From) | OverBit<M>()); }
};

// Every jump of the triangle of `Rows` rows, worked out once at compile time
// from the hole coordinates: a peg may jump along any of the three directions
// of the triangle, so every line of three holes gives two jumps.
template <int Rows>
struct JumpTable {
    using Shape = Geometry<Rows>;

    // The hole `steps` holes away from `hole` in direction `way`, or 0 off the board.
    static constexpr int Step(int hole, Direction way, int steps)
    {
        int row = Shape::Row(hole);
        int column = Shape::Column(hole);
        const int diagonal = Shape::Diagonal(hole);
        switch (way) {
        case Direction::E: column += steps; break;
        case Direction::W: column -= steps; break;
        case Direction::NE: row += steps; break;
        case Direction::SW: row -= steps; break;
        case Direction::NW: row += steps; column = diagonal - row + 1; break;
        case Direction::SE: row -= steps; column = diagonal - row + 1; break;
        }
        return Shape::HoleAt(row, column);
    }

    static constexpr int Count = [] {
        int count = 0;
        for (int hole = 1; hole <= Shape::Holes; ++hole)
            for (Direction way : AllDirections)
                if (Step(hole, way, 2) != 0) ++count;
        return count;
    }();

    // A jump's index in All: a byte while the board has 256 jumps or fewer
    // (up to 10 rows), two beyond.
    using Id = std::conditional_t<(Count <= 256), std::uint8_t, std::uint16_t>;

    // Ordered by the hole they leave, then by direction: the order in which a peg tries its jumps.
    static constexpr std::array<Jump, Count> All = [] {
        std::array<Jump, Count> jumps{};
        std::size_t n = 0;
        for (int hole = 1; hole <= Shape::Holes; ++hole)
            for (Direction way : AllDirections)
                if (const int to = Step(hole, way, 2); to != 0) jumps[n++] = Jump{hole, Step(hole, way, 1), to, way};
        return jumps;
    }();

    // First[h] .. First[h + 1] are the jumps that leave hole h.
    static constexpr std::array<std::uint16_t, Shape::Holes + 2> First = [] {
        std::array<std::uint16_t, Shape::Holes + 2> first{};
        std::size_t n = 0;
        for (int hole = 0; hole <= Shape::Holes + 1; ++hole) {
            while (n < All.size() && All[n].From < hole) ++n;
            first[static_cast<std::size_t>(hole)] = static_cast<std::uint16_t>(n);
        }
        return first;
    }();

    static constexpr std::span<const Jump> From(int hole)
    {
        const auto at = static_cast<std::size_t>(hole);
        return std::span<const Jump>(All).subspan(First[at], First[at + 1] - First[at]);
    }

    static constexpr int Index(const Jump& jump) { return static_cast<int>(&jump - All.data()); }

    // For each hole, the jumps that land in it, in the table's order.
    static const std::array<std::vector<Id>, Shape::Holes + 1>& Into()
    {
        static const auto into = [] {
            std::array<std::vector<Id>, Shape::Holes + 1> lists{};
            for (std::size_t j = 0; j < All.size(); ++j) lists[static_cast<std::size_t>(All[j].To)].push_back(static_cast<Id>(j));
            return lists;
        }();
        return into;
    }

    // The jump that leaves `from` in direction `way`, if the board has it.
    static constexpr const Jump* Find(int from, Direction way)
    {
        if (!Shape::ValidHole(from)) return nullptr;
        for (const Jump& jump : From(from))
            if (jump.Way == way) return &jump;
        return nullptr;
    }

    static_assert(Count == 6 * (Rows - 1) * (Rows - 2) / 2, "two jumps for each line of three holes");
    static_assert([] {
        for (const Jump& jump : All) {
            bool reversed = false;
            for (const Jump& other : All)
                reversed = reversed || (other.From == jump.To && other.Over == jump.Over && other.To == jump.From);
            if (!reversed) return false;
        }
        return true;
    }(), "every jump can be made backwards");
};

// The 15-hole board, as the window plays it.
using Board15 = JumpTable<5>;
inline constexpr int JumpCount = Board15::Count;
inline constexpr const std::array<Jump, JumpCount>& Jumps = Board15::All;

constexpr std::span<const Jump> JumpsFrom(int hole)
{
    return Board15::From(hole);
}

constexpr int JumpIndex(const Jump& jump) { return Board15::Index(jump); }

static_assert(JumpCount == 36);
static_assert(Board15::First[1] == 0 && Board15::First[16] == JumpCount);

// Appends one move, "*" hole direction target, to a move text.
inline void AppendMove(std::string& moves, const Jump& jump)
{
    moves += '*';
    moves += std::to_string(jump.From);
    moves += Letters(jump.Way);
    moves += std::to_string(jump.To);
}

} // namespace pegmoor
