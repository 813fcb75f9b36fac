// The cheap proofs that no game can do something, against every game played
// out on the test lattice: whatever they rule out never happens.

#include "MovesLeft.h"
#include "Reach.h"
#include "Symmetry.h"

#include "Games.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using games::Board;
using triangle::Lattice;

// A hole and its six neighbours on the lattice.
Board HexagonAround(const Lattice& on, int hole)
{
    const triangle::Point p = on.At(hole);
    Board hexagon = triangle::Bit(hole);
    for (const triangle::Point way : {triangle::Point{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {-1, 1}, {1, -1}})
        hexagon |= triangle::Bit(on.HoleAt({p.x + way.x, p.y + way.y}));
    return hexagon;
}

// Steps between holes, by a breadth-first walk over the lattice's six neighbours of each point.
template <int Rows>
void StepsAreTheLatticeDistance()
{
    const Lattice& on = Lattice::Of(Rows);
    const std::array<triangle::Point, 6> ways{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {-1, 1}, {1, -1}}};
    for (int from = 1; from <= on.Holes(); ++from) {
        std::vector<int> steps(static_cast<std::size_t>(on.Holes()) + 1, -1);
        std::vector<int> queue{from};
        steps[static_cast<std::size_t>(from)] = 0;
        for (std::size_t at = 0; at < queue.size(); ++at)
            for (const triangle::Point way : ways) {
                const triangle::Point p{on.At(queue[at]).x + way.x, on.At(queue[at]).y + way.y};
                if (!on.OnBoard(p)) continue;
                const int next = on.HoleAt(p);
                if (steps[static_cast<std::size_t>(next)] >= 0) continue;
                steps[static_cast<std::size_t>(next)] = steps[static_cast<std::size_t>(queue[at])] + 1;
                queue.push_back(next);
            }
        for (int to = 1; to <= on.Holes(); ++to)
            EXPECT_EQ(pegmoor::Reach<Rows>::Steps(from, to), steps[static_cast<std::size_t>(to)]) << from << " to " << to;
    }
}

TEST(Reach, StepsAlongTheLines)
{
    StepsAreTheLatticeDistance<4>();
    StepsAreTheLatticeDistance<6>();
    StepsAreTheLatticeDistance<10>();
}

// Random positions of 5 and 6 rows: a hole that the weights rule out is never
// reached by any position a game from there reaches, and a stranded peg means
// no game ends with one peg.
template <int Rows>
void NothingRuledOutHappens(std::uint64_t draw, int trials)
{
    using R = pegmoor::Reach<Rows>;
    const Lattice& on = Lattice::Of(Rows);
    std::mt19937_64 random(draw);
    int ruledOut = 0;
    int stranded = 0;
    for (int trial = 0; trial < trials; ++trial) {
        // Sparse positions, where the proofs have something to say.
        Board position = on.Full() & random() & random();
        if (std::popcount(position) < 2) continue;
        games::Explorer explorer(on);
        const games::Counts counts = explorer.Explore(position);
        Board touched = 0;
        for (const auto& [reached, _] : explorer.seen) touched |= reached;
        for (int hole = 1; hole <= on.Holes(); ++hole) {
            if (R::MayReach(position, hole)) continue;
            ++ruledOut;
            EXPECT_EQ(touched & triangle::Bit(hole), 0u) << "position " << position << " reaches hole " << hole;
        }
        if (const int alone = R::Stranded(position); alone != 0) {
            ++stranded;
            EXPECT_GT(counts.fewest, 1) << "position " << position << ", peg " << alone;
        }
    }
    // The proofs are not idle on these positions.
    EXPECT_GT(ruledOut, trials);
    EXPECT_GT(stranded, trials / 20);
}

TEST(Reach, NothingRuledOutHappens)
{
    NothingRuledOutHappens<5>(515, 400);
    NothingRuledOutHappens<6>(616, 200);
}

// On random positions of 5 to 7 rows, against the fewest moves that the
// model finds to each finish: the regions never ask for more moves, and the
// weights never rule out a finish that a game reaches. On 7 rows the middle
// hexagon is filled in half the positions, so that it counts.
struct Counted {
    int Tight = 0;         // problems whose fewest moves the bound meets
    int BeyondCorners = 0; // problems where it counts more than the corner pegs
};

template <int Rows>
Counted BoundsNeverPassTheFewest(std::uint64_t draw, int trials)
{
    using R = pegmoor::Reach<Rows>;
    using Left = pegmoor::MovesLeft<Rows>;
    const Lattice& on = Lattice::Of(Rows);
    const Board hexagon = Rows == 7 ? on.Full() & HexagonAround(on, on.HoleAt({2, 2})) : 0;
    std::mt19937_64 random(draw);
    Counted counted;
    for (int trial = 0; trial < trials; ++trial) {
        // Dense and sparse positions by turns: the corners count most near the end.
        Board position = on.Full() & (trial % 2 == 0 && Rows < 7 ? random() | random() : random() & random());
        if (trial % 2 == 1) position |= hexagon;
        const int least = Left::AtLeast(position, 0);
        for (const auto& [finish, moves] : games::FewestMoves(position, on)) {
            EXPECT_LE(least, moves) << position << " to " << finish;
            EXPECT_TRUE(R::MayReach(position, finish)) << position << " to " << finish;
            counted.Tight += least == moves ? 1 : 0;
            const Board corners = position & (triangle::Bit(1) | triangle::Bit(Rows) | triangle::Bit(on.Holes()));
            counted.BeyondCorners += least > std::popcount(corners) ? 1 : 0;
        }
    }
    return counted;
}

TEST(MovesLeft, NeverMoreThanTheFewestMoves)
{
    // The bound is met now and then, and counts more than the corners: it is not idle.
    for (const Counted counted : {BoundsNeverPassTheFewest<5>(55, 200), BoundsNeverPassTheFewest<6>(66, 40)}) {
        EXPECT_GT(counted.Tight, 0);
        EXPECT_GT(counted.BeyondCorners, 0);
    }
    EXPECT_GT(BoundsNeverPassTheFewest<7>(77, 40).BeyondCorners, 0);
}

// A whole move, however many jumps it chains, breaks into one full region
// at most, the one its peg starts in: along random games of every size, the
// bound never drops by more than one a move, nor below the bound with the
// moving peg free; after a single peg's chain it is counted again with that
// peg free to go on.
template <int Rows>
void NoMoveLowersTheBoundByMoreThanOne(std::uint64_t draw)
{
    using Left = pegmoor::MovesLeft<Rows>;
    const Lattice& on = Lattice::Of(Rows);
    std::mt19937_64 random(draw);
    int moves = 0;
    for (int game = 0; game < 60; ++game) {
        Board board = on.Start(1 + static_cast<int>(random() % static_cast<std::uint64_t>(on.Holes())));
        for (;;) {
            std::vector<const triangle::Move*> jumps;
            for (const auto& m : on.Moves())
                if (triangle::CanMake(board, m)) jumps.push_back(&m);
            if (jumps.empty()) break;
            const int before = Left::AtLeast(board, 0);
            // One peg jumps on while it can, now and then stopping early.
            const triangle::Move* jump = jumps[random() % jumps.size()];
            const triangle::Move* const firstJump = jump;
            Board after = triangle::Make(board, *jump);
            int at = jump->to;
            while (random() % 4 != 0) {
                jumps.clear();
                for (const auto& m : on.Moves())
                    if (m.from == at && triangle::CanMake(after, m)) jumps.push_back(&m);
                if (jumps.empty()) break;
                jump = jumps[random() % jumps.size()];
                after = triangle::Make(after, *jump);
                at = jump->to;
                // Mid-move, with the peg still going, the bound holds as at its start.
                EXPECT_GE(Left::AtLeast(after, triangle::Bit(at)), before - 1) << board << " to " << after;
                // And every region the moving peg was not in is still full.
                EXPECT_GE(Left::AtLeast(after, triangle::Bit(at)), Left::AtLeast(board, triangle::Bit(firstJump->from))) << board;
            }
            EXPECT_GE(Left::AtLeast(after, 0), before - 1) << board << " to " << after;
            EXPECT_GE(Left::AtLeast(after, triangle::Bit(at)), Left::AtLeast(board, triangle::Bit(firstJump->from))) << board;
            board = after;
            ++moves;
        }
    }
    EXPECT_GT(moves, 60 * (Rows - 1));
}

TEST(MovesLeft, NoMoveLowersTheBoundByMoreThanOne)
{
    NoMoveLowersTheBoundByMoreThanOne<4>(4);
    NoMoveLowersTheBoundByMoreThanOne<7>(7);
    NoMoveLowersTheBoundByMoreThanOne<8>(8);
    NoMoveLowersTheBoundByMoreThanOne<9>(9);
    NoMoveLowersTheBoundByMoreThanOne<10>(10);
}

// What each kind of region counts: a corner, two side holes side by side,
// a hexagon; the peg that just landed is spared, and a corner peg on the
// finish is not, unless it is the last peg.
TEST(MovesLeft, WhatTheRegionsCount)
{
    using Left = pegmoor::MovesLeft<8>;
    const Lattice& on = Lattice::Of(8);
    const auto holes = [](std::initializer_list<int> list) {
        Board board = 0;
        for (const int hole : list) board |= triangle::Bit(hole);
        return board;
    };
    const Board corners = holes({1, 8, 36});
    const Board hexagon = HexagonAround(on, on.HoleAt({2, 2})); // around hole 18
    struct Case {
        Board Pegs;
        Board Landed;
        int Moves;
    };
    const std::vector<Case> cases = {
        {corners, 0, 3},
        {corners, triangle::Bit(1), 2},
        {holes({36}), 0, 0},
        {holes({35, 36}), 0, 1},
        {holes({2, 3}), 0, 1},           // side by side on the bottom
        {holes({2, 3, 4}), 0, 1},        // three in a row make one pair
        {holes({2, 3, 4, 5}), 0, 2},
        {holes({2, 3, 4, 5}), triangle::Bit(3), 1},
        {holes({9, 16, 15, 21}), 0, 2},  // up the left side and the right
        {holes({2, 10}), 0, 0},          // a side hole and one inside
        {hexagon, 0, 1},
        {hexagon & ~triangle::Bit(18), 0, 0},
        {hexagon, triangle::Bit(18), 0},
        {on.Full() & ~triangle::Bit(9), 0, 12},
    };
    for (const Case& c : cases) EXPECT_EQ(Left::AtLeast(c.Pegs, c.Landed), c.Moves) << c.Pegs;
}

// The regions counted afresh from the lattice: the corners, the most pairs
// of neighbours along each side between its corners, and the most full
// hexagons that share no hole, tried every way. Random boards of 9 and 10
// rows, some with a peg that has just landed.
template <int Rows>
void RegionsCountedAfresh(std::uint64_t draw)
{
    using Left = pegmoor::MovesLeft<Rows>;
    const Lattice& on = Lattice::Of(Rows);
    const int n = Rows;
    std::vector<std::vector<int>> sides(3);
    for (int at = 1; at + 1 < n; ++at) {
        sides[0].push_back(on.HoleAt({at, 0}));
        sides[1].push_back(on.HoleAt({0, at}));
        sides[2].push_back(on.HoleAt({n - 1 - at, at}));
    }
    std::vector<Board> hexagons;
    for (int hole = 1; hole <= on.Holes(); ++hole) {
        const triangle::Point p = on.At(hole);
        if (p.x >= 2 && p.y >= 2 && n - 1 - p.x - p.y >= 2) hexagons.push_back(HexagonAround(on, hole));
    }
    std::mt19937_64 random(draw);
    for (int trial = 0; trial < 3000; ++trial) {
        const Board board = on.Full() & (trial % 3 == 0 ? random() : random() | random() | (trial % 3 == 2 ? random() : 0));
        if (board == 0) continue;
        const Board landed = trial % 4 == 0 ? triangle::Bit(std::countr_zero(board)) : 0;
        const Board full = board & ~landed;
        int moves = std::popcount(full & (triangle::Bit(1) | triangle::Bit(n) | triangle::Bit(on.Holes())));
        for (const auto& side : sides) {
            int run = 0;
            for (const int hole : side) {
                run = (full & triangle::Bit(hole)) != 0 ? run + 1 : 0;
                if (run == 2) {
                    ++moves;
                    run = 0;
                }
            }
        }
        int packed = 0;
        for (std::uint32_t set = 0; set < (1u << hexagons.size()); ++set) {
            Board used = 0;
            bool apart = true;
            for (std::size_t at = 0; at < hexagons.size() && apart; ++at) {
                if ((set >> at & 1) == 0) continue;
                apart = (hexagons[at] & ~full) == 0 && (hexagons[at] & used) == 0;
                used |= hexagons[at];
            }
            if (apart) packed = std::max(packed, std::popcount(set));
        }
        moves += packed;
        if (std::popcount(board) == 1) moves = 0;
        ASSERT_EQ(Left::AtLeast(board, landed), moves) << board << " landed " << landed;
    }
}

// Boards of 11 and 12 rows take two words: the bound is the same for each
// of a board's six images, its pegs moved between the words.
template <int Rows>
void TheSameForEveryImage(std::uint64_t draw)
{
    using Shape = pegmoor::Geometry<Rows>;
    using Left = pegmoor::MovesLeft<Rows>;
    std::mt19937_64 random(draw);
    int most = 0;
    for (int trial = 0; trial < 2000; ++trial) {
        typename Shape::Mask board = 0;
        const int odds = 2 + trial % 4; // a hole empty one time in `odds`
        for (int hole = 1; hole <= Shape::Holes; ++hole)
            if (random() % static_cast<std::uint64_t>(odds) != 0) board |= Shape::Bit(hole);
        const int moves = Left::AtLeast(board, 0);
        most = std::max(most, moves);
        for (const auto& image : pegmoor::Symmetry<Rows>::All()) ASSERT_EQ(Left::AtLeast(image.Map(board), 0), moves);
    }
    EXPECT_GT(most, 3 * (Rows - 2) / 2);
}

TEST(MovesLeft, TheRegionsOfLargeBoards)
{
    RegionsCountedAfresh<9>(99);
    RegionsCountedAfresh<10>(1010);
    TheSameForEveryImage<11>(1111);
    TheSameForEveryImage<12>(1212);
}

// Leaving out a peg changes the bound only where the peg stands in a full
// region: on random boards of every density, every peg whose leaving out
// lowers the bound is among those the regions name.
template <int Rows>
void OnlyThePegsOfFullRegionsCount(std::uint64_t draw)
{
    using Shape = pegmoor::Geometry<Rows>;
    using Left = pegmoor::MovesLeft<Rows>;
    using Mask = typename Left::Mask;
    std::mt19937_64 random(draw);
    int lowering = 0;
    int outside = 0;
    for (int trial = 0; trial < 2000; ++trial) {
        Mask board = 0;
        const int odds = 2 + trial % 4; // a hole empty one time in `odds`
        for (int hole = 1; hole <= Shape::Holes; ++hole)
            if (random() % static_cast<std::uint64_t>(odds) != 0) board |= Mask{1} << hole;
        const Mask named = Left::InFullRegions(board);
        ASSERT_EQ(named & ~board, Mask{0});
        const int bound = Left::AtLeast(board, 0);
        for (int hole = 1; hole <= Shape::Holes; ++hole) {
            const Mask peg = Mask{1} << hole;
            if ((board & peg) == 0) continue;
            const bool lowers = Left::AtLeast(board, peg) != bound;
            lowering += lowers ? 1 : 0;
            outside += (named & peg) == 0 ? 1 : 0;
            if (lowers) {
                ASSERT_NE(named & peg, Mask{0}) << "hole " << hole << " of a board of " << Rows << " rows";
            }
        }
    }
    EXPECT_GT(lowering, 0);
    EXPECT_GT(outside, 0);
}

TEST(MovesLeft, OnlyThePegsOfFullRegionsCount)
{
    OnlyThePegsOfFullRegionsCount<4>(44);
    OnlyThePegsOfFullRegionsCount<7>(77);
    OnlyThePegsOfFullRegionsCount<10>(1010);
    OnlyThePegsOfFullRegionsCount<12>(1212);
}

// The jumps never raise the weight towards any hole: the pagoda property, jump by jump.
TEST(Reach, NoJumpRaisesTheWeight)
{
    using R = pegmoor::Reach<8>;
    const Lattice& on = Lattice::Of(8);
    for (int to = 1; to <= on.Holes(); ++to)
        for (const auto& move : on.Moves()) {
            const Board before = triangle::Bit(move.from) | triangle::Bit(move.over);
            EXPECT_LE(R::Towards(triangle::Bit(move.to), to), R::Towards(before, to) + 1e-12) << triangle::Text(move) << " towards " << to;
        }
}

} // namespace
