// The cheap proofs that no game can do something, against every game played
// out on the test lattice: whatever they rule out never happens.

#include "Reach.h"

#include "Games.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using games::Board;
using triangle::Lattice;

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

// On random positions of 5 and 6 rows, against the fewest moves that the
// model finds to each finish: the corners never ask for more moves, and the
// weights never rule out a finish that a game reaches.
template <int Rows>
void BoundsNeverPassTheFewest(std::uint64_t draw, int trials)
{
    using R = pegmoor::Reach<Rows>;
    const Lattice& on = Lattice::Of(Rows);
    std::mt19937_64 random(draw);
    int tight = 0;
    for (int trial = 0; trial < trials; ++trial) {
        // Dense and sparse positions by turns: the corners count most near the end.
        const Board position = on.Full() & (trial % 2 == 0 ? random() | random() : random() & random());
        for (const auto& [finish, moves] : games::FewestMoves(position, on)) {
            EXPECT_LE(R::CornerMoves(position, 0, finish), moves) << position << " to " << finish;
            EXPECT_TRUE(R::MayReach(position, finish)) << position << " to " << finish;
            tight += R::CornerMoves(position, 0, finish) == moves ? 1 : 0;
        }
    }
    EXPECT_GT(tight, 0); // the bound is met now and then: it is not idle
}

TEST(Reach, BoundsNeverPassTheFewestMoves)
{
    BoundsNeverPassTheFewest<5>(55, 200);
    BoundsNeverPassTheFewest<6>(66, 40);
}

// The peg that just landed goes on with its move, and a peg in the finish may stay.
TEST(Reach, CornerMovesSpareTheMoverAndTheFinish)
{
    using R = pegmoor::Reach<5>;
    const Board corners = triangle::Bit(1) | triangle::Bit(5) | triangle::Bit(15);
    EXPECT_EQ(R::CornerMoves(corners, 0, 8), 3);
    EXPECT_EQ(R::CornerMoves(corners, 0, 15), 2);
    EXPECT_EQ(R::CornerMoves(corners, triangle::Bit(1), 15), 1);
    EXPECT_EQ(R::CornerMoves(corners | triangle::Bit(7), triangle::Bit(7), 8), 3);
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
