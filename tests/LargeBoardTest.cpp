// The searches for the boards too large to go through: one game to a single
// peg from a position, and the fewest moves between a start and a finish.
// Every line is replayed on the test's own lattice; which games exist is
// checked against the position classes worked out here and against the
// level model of the fewest moves.

#include "Budget.h"
#include "CornerMoves.h"
#include "CornerPatterns.h"
#include "JumpTable.h"
#include "PositionSketch.h"
#include "PositionTable.h"
#include "SharedSeen.h"
#include "Engine.h"
#include "Games.h"
#include "MovesLeft.h"
#include "Shortest.h"
#include "Solve.h"
#include "SolveRun.h"
#include "Triangle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using triangle::Board;
using triangle::Lattice;

constexpr std::uint64_t Plenty = std::uint64_t{1} << 30;

// Whether a position could end with one peg in `hole`: give each hole the
// residue of (column - row) mod 3 and count the pegs of each residue. The
// three holes of a jump have the three residues, and a jump empties two of
// them and fills the third: it flips all three parities. A position and a
// single peg must agree on the parities, or differ in all three.
bool ClassesAllow(Board board, int hole, const Lattice& on)
{
    std::array<int, 3> parity{};
    for (int h = 1; h <= on.Holes(); ++h) {
        const triangle::Point p = on.At(h);
        if ((board >> h & 1) != 0) parity[static_cast<std::size_t>(((p.x - p.y) % 3 + 3) % 3)] ^= 1;
    }
    const triangle::Point end = on.At(hole);
    std::array<int, 3> single{};
    single[static_cast<std::size_t>(((end.x - end.y) % 3 + 3) % 3)] = 1;
    const bool same = parity == single;
    const bool flipped = parity[0] != single[0] && parity[1] != single[1] && parity[2] != single[2];
    return same || flipped;
}

bool ClassesAllowOnePeg(Board board, const Lattice& on)
{
    for (int hole = 1; hole <= on.Holes(); ++hole)
        if (ClassesAllow(board, hole, on)) return true;
    return false;
}

// Where a line from `from` leaves its pegs, played here; nothing when a jump is not legal.
std::optional<Board> End(const std::string& line, Board from, const Lattice& on)
{
    if (games::MovesOf(line, on).empty() && line != "[1]") return std::nullopt;
    return games::Play(line, from, on);
}

template <int Rows>
pegmoor::Solution SolveOn(Board from, std::optional<int> finish = std::nullopt, std::uint64_t memory = Plenty)
{
    pegmoor::MemoryBudget budget(memory);
    return pegmoor::SolvePosition<Rows>(from, finish, budget);
}

template <int Rows>
pegmoor::Shortest ShortestOn(Board from, int finish, std::uint64_t memory = Plenty)
{
    pegmoor::MemoryBudget budget(memory);
    return pegmoor::ShortestGame<Rows>(from, finish, budget);
}

template <int Rows>
void SolveEveryStart()
{
    const Lattice& on = Lattice::Of(Rows);
    int solved = 0;
    for (int hole = 1; hole <= on.Holes(); ++hole) {
        SCOPED_TRACE("hole " + std::to_string(hole));
        const Board start = on.Start(hole);
        const pegmoor::Solution found = SolveOn<Rows>(start);
        if (!ClassesAllowOnePeg(start, on)) {
            EXPECT_EQ(found.What, pegmoor::Solution::Kind::Impossible);
            EXPECT_NE(found.Why.find("mark the holes A, B, C"), std::string::npos) << found.Why;
            EXPECT_EQ(found.Line, "");
            continue;
        }
        ASSERT_EQ(found.What, pegmoor::Solution::Kind::Found) << found.Why;
        const auto end = End(found.Line, start, on);
        ASSERT_TRUE(end.has_value()) << found.Line;
        EXPECT_EQ(games::PegCount(*end), 1) << found.Line;
        EXPECT_TRUE(found.Line.starts_with("[1]*")) << found.Line;
        ++solved;
    }
    // On 10 rows the starts with c - r divisible by 3 have the class of no single peg.
    EXPECT_EQ(solved, Rows == 10 ? 36 : on.Holes());
}

TEST(Solve, EveryStartOfEightNineAndTenRowsThatTheClassesAllow)
{
    SolveEveryStart<8>();
    SolveEveryStart<9>();
    SolveEveryStart<10>();
}

TEST(Solve, SevenRowsLeaveEighteenStartsThatCanEndWithOnePeg)
{
    const Lattice& on = Lattice::Of(7);
    int allowed = 0;
    for (int hole = 1; hole <= on.Holes(); ++hole) allowed += ClassesAllowOnePeg(on.Start(hole), on) ? 1 : 0;
    EXPECT_EQ(allowed, 18);
}

TEST(Solve, AFinishIsReachedExactlyWhenTheModelReachesIt)
{
    for (const int rows : {4, 5}) {
        const Lattice& on = Lattice::Of(rows);
        for (int hole = 1; hole <= on.Holes(); ++hole) {
            const Board start = on.Start(hole);
            const auto fewest = games::FewestMoves(start, on);
            for (int finish = 1; finish <= on.Holes(); ++finish) {
                SCOPED_TRACE(std::to_string(rows) + " rows, " + std::to_string(hole) + " to " + std::to_string(finish));
                const pegmoor::Solution found = rows == 4 ? SolveOn<4>(start, finish) : SolveOn<5>(start, finish);
                if (!fewest.contains(finish)) {
                    EXPECT_EQ(found.What, pegmoor::Solution::Kind::Impossible);
                    EXPECT_FALSE(found.Why.empty());
                    continue;
                }
                ASSERT_EQ(found.What, pegmoor::Solution::Kind::Found) << found.Why;
                EXPECT_EQ(End(found.Line, start, on), triangle::Bit(finish)) << found.Line;
            }
        }
    }
}

TEST(Solve, FromAnyPositionTheSameGameEachTime)
{
    // A position part of the way through a game of 8 rows: the line starts there.
    const Lattice& on = Lattice::Of(8);
    const Board from = *games::Play("*22SW9*1NE16*31SW22*22SW9*18NW27", on.Start(9), on);
    const pegmoor::Solution first = SolveOn<8>(from, 9);
    ASSERT_EQ(first.What, pegmoor::Solution::Kind::Found) << first.Why;
    EXPECT_EQ(End(first.Line, from, on), triangle::Bit(9)) << first.Line;
    EXPECT_EQ(SolveOn<8>(from, 9).Line, first.Line);

    // One peg already: nothing to do, if it stands where it is asked to.
    EXPECT_EQ(SolveOn<8>(triangle::Bit(5)).Line, "[1]");
    EXPECT_EQ(SolveOn<8>(triangle::Bit(5), 6).What, pegmoor::Solution::Kind::Impossible);
}

TEST(Solve, TheMemoryLimitStopsTheSearch)
{
    const pegmoor::Solution stopped = SolveOn<10>(Lattice::Of(10).Start(2), std::nullopt, 1000);
    EXPECT_EQ(stopped.What, pegmoor::Solution::Kind::OutOfMemory);
    EXPECT_NE(stopped.Why.find("memory limit"), std::string::npos) << stopped.Why;
}

// The fewest moves between a start and a finish, against the level model.
void ExpectFewest(int rows, Board start, int finish, const pegmoor::Shortest& got, const std::map<int, int>& model)
{
    const Lattice& on = Lattice::Of(rows);
    SCOPED_TRACE(std::to_string(rows) + " rows, to " + std::to_string(finish));
    if (!model.contains(finish)) {
        EXPECT_EQ(got.What, pegmoor::Shortest::Kind::Impossible);
        EXPECT_NE(got.Why.find(std::to_string(finish)), std::string::npos) << got.Why;
        return;
    }
    ASSERT_EQ(got.What, pegmoor::Shortest::Kind::Found) << got.Why;
    EXPECT_EQ(got.Moves, model.at(finish));
    EXPECT_EQ(End(got.Line, start, on), triangle::Bit(finish)) << got.Line;
    EXPECT_EQ(games::MoveCount(got.Line, on), got.Moves) << got.Line;
}

TEST(Shortest, EveryStartAndFinishOfFourAndFiveRowsAsTheModel)
{
    for (const int rows : {4, 5}) {
        const Lattice& on = Lattice::Of(rows);
        for (int hole = 1; hole <= on.Holes(); ++hole) {
            const Board start = on.Start(hole);
            const auto model = games::FewestMoves(start, on);
            for (int finish = 1; finish <= on.Holes(); ++finish)
                ExpectFewest(rows, start, finish, rows == 4 ? ShortestOn<4>(start, finish) : ShortestOn<5>(start, finish),
                             model);
        }
    }
}

TEST(Shortest, SixRowsAsTheExhaustiveSearch)
{
    // One start of each kind that the triangle's symmetries tell apart.
    const Lattice& on = Lattice::Of(6);
    for (const int hole : {1, 2, 3, 7, 8, 9}) {
        const Board start = on.Start(hole);
        std::map<int, int> exhaustive;
        for (const auto& finish : engine::Fewest(6, start)) exhaustive[finish.Hole] = finish.Moves;
        for (int finish = 1; finish <= on.Holes(); ++finish) ExpectFewest(6, start, finish, ShortestOn<6>(start, finish), exhaustive);
    }
    // The published figure: hole 9 empty to a last peg in hole 9 in 9 moves.
    EXPECT_EQ(ShortestOn<6>(on.Start(9), 9).Moves, 9);
}

// The search of one move more than the start's regions need, by where its
// spare move falls, alone: a game of that many moves where the fewest
// counted otherwise is that many, and none where it is more. (The search
// takes that limit only once every shorter game is ruled out; where one
// exists, a game of one move more may too.) Each place of the spare move
// apart, and the positions with one move of slack stored whole as far as
// they go.
template <int Rows>
std::array<int, 2> ExpectSpareMove(Board start, const std::map<int, int>& fewest)
{
    std::array<int, 2> cases{}; // those with a game of the limit, those with none
    const Lattice& on = Lattice::Of(Rows);
    const int limit = pegmoor::MovesLeft<Rows>::AtLeast(start, 0) + 1;
    for (const auto& [finish, moves] : fewest) {
        SCOPED_TRACE(std::to_string(Rows) + " rows, to " + std::to_string(finish) + " in " + std::to_string(moves));
        if (moves < limit) continue;
        ++cases[moves == limit ? 0 : 1];
        for (const int merged : {0, std::numeric_limits<int>::max()}) {
            SCOPED_TRACE(merged == 0 ? "each place apart" : "stored whole");
            pegmoor::MemoryBudget budget(Plenty);
            const pegmoor::Shortest got = pegmoor::ShortestBySpareMove<Rows>(start, finish, budget, merged);
            if (moves > limit) {
                EXPECT_EQ(got.What, pegmoor::Shortest::Kind::Impossible) << got.Line;
                continue;
            }
            EXPECT_EQ(got.What, pegmoor::Shortest::Kind::Found) << got.Why;
            if (got.What != pegmoor::Shortest::Kind::Found) continue;
            EXPECT_EQ(got.Moves, limit);
            EXPECT_EQ(End(got.Line, start, on), triangle::Bit(finish)) << got.Line;
            EXPECT_EQ(games::MoveCount(got.Line, on), limit) << got.Line;
        }
    }
    return cases;
}

TEST(Shortest, TheSpareMoveSearchAsTheExhaustiveSearch)
{
    std::array<int, 2> cases{};
    const auto add = [&](std::array<int, 2> more) {
        cases[0] += more[0];
        cases[1] += more[1];
    };
    const Lattice& five = Lattice::Of(5);
    for (int hole = 1; hole <= five.Holes(); ++hole) add(ExpectSpareMove<5>(five.Start(hole), games::FewestMoves(five.Start(hole), five)));
    for (const int rows : {6, 7}) {
        const Lattice& on = Lattice::Of(rows);
        for (const int hole : rows == 6 ? std::vector<int>{1, 2, 3, 7, 8, 9} : std::vector<int>{1, 5}) {
            std::map<int, int> exhaustive;
            for (const auto& finish : engine::Fewest(rows, on.Start(hole))) exhaustive[finish.Hole] = finish.Moves;
            add(rows == 6 ? ExpectSpareMove<6>(on.Start(hole), exhaustive) : ExpectSpareMove<7>(on.Start(hole), exhaustive));
        }
    }
    // Both kinds are there to be told apart.
    EXPECT_GT(cases[0], 0);
    EXPECT_GT(cases[1], 0);
}

TEST(Shortest, LatePositionsOfEightAndTenRowsAsTheModel)
{
    // Positions from the second half of games to one peg, where the model
    // goes through every position.
    struct Late {
        int Rows;
        int Empty;
        std::string Moves;
        int Finish;
    };
    const std::vector<Late> cases = {
        {8, 9,
         "*22SW9*1NE16*31SW22*22SW9*18NW27*5NW18*25W23*23SE12*12NE25*33SW24*24NW31*31SW22*3W1*1NE16*16NE27*21W19*7W5*5W3"
         "*3NE18*18E20*20NW29*36SE33",
         9},
        {10, 2,
         "*4W2*1E3*6W4*3E5*8W6*10W8*5E7*7E9*20SE3*35SW20*11NE28*46SW35*35SW20*53SW46*14W12*27SW8*9W7*40SE27*19NW34"
         "*49SE40*34NW45*54SE49*45NW52*33SE18*7NE26*16NE33*38SE25*33SW16*47SE38*52SW43*37NE48*46SE37*29SE14*20E22"
         "*3NW20*23W21*20E22*14NW29*37SW22*36SW21*44SE33",
         0},
    };
    for (const Late& late : cases) {
        const Lattice& on = Lattice::Of(late.Rows);
        const Board from = *games::Play(late.Moves, on.Start(late.Empty), on);
        // Another cut through the same game: the model from a few moves on.
        const auto model = games::FewestMoves(from, on);
        ASSERT_FALSE(model.empty());
        for (const auto& [finish, moves] : model) {
            if (late.Finish != 0 && finish != late.Finish) continue;
            const auto got = late.Rows == 8 ? ShortestOn<8>(from, finish) : ShortestOn<10>(from, finish);
            ExpectFewest(late.Rows, from, finish, got, model);
        }
    }
}

// A limit with no room for what the search must hold (its first levels back,
// the guide's beam) stops it, with the bound it had proved; a search whose
// record fills goes on instead (below).
TEST(Shortest, TheMemoryLimitStopsWithTheBoundsSoFar)
{
    struct Stop {
        int Rows;
        int Empty;
        int Finish;
        std::uint64_t Memory;
        int Fewest; // the published figure, or no more than the jumps of a game: one peg less than the start's
    };
    for (const Stop& stop : {Stop{8, 9, 9, std::uint64_t{4} << 20, 13}, Stop{9, 1, 1, std::uint64_t{16} << 20, 43}}) {
        SCOPED_TRACE(std::to_string(stop.Rows) + " rows");
        const Lattice& on = Lattice::Of(stop.Rows);
        const Board start = on.Start(stop.Empty);
        const pegmoor::Shortest stopped =
            stop.Rows == 8 ? ShortestOn<8>(start, stop.Finish, stop.Memory) : ShortestOn<9>(start, stop.Finish, stop.Memory);
        ASSERT_EQ(stopped.What, pegmoor::Shortest::Kind::OutOfMemory);
        EXPECT_NE(stopped.Why.find("memory limit"), std::string::npos) << stopped.Why;
        EXPECT_GE(stopped.AtLeast, 1);
        EXPECT_LE(stopped.AtLeast, stop.Fewest);
        if (stopped.Best == 0) continue;
        EXPECT_GE(stopped.Best, stopped.AtLeast);
        EXPECT_EQ(End(stopped.Line, start, on), triangle::Bit(stop.Finish)) << stopped.Line;
        EXPECT_EQ(games::MoveCount(stopped.Line, on), stopped.Best) << stopped.Line;
    }
}

// Where the memory limit has room for the levels but not for the whole record
// of the search forwards (it stopped there once), the record forgets the
// deepest positions and the search still answers the fewest moves.
TEST(Shortest, ARecordThatFillsForgetsAndTheSearchGoesOn)
{
    const Lattice& on = Lattice::Of(8);
    const Board start = on.Start(9);
    for (const std::uint64_t mebibytes : {40, 48}) {
        SCOPED_TRACE(std::to_string(mebibytes) + " MiB");
        const pegmoor::Shortest found = ShortestOn<8>(start, 9, mebibytes << 20);
        ASSERT_EQ(found.What, pegmoor::Shortest::Kind::Found) << found.Why;
        EXPECT_EQ(found.Moves, 13);
        EXPECT_EQ(End(found.Line, start, on), triangle::Bit(9)) << found.Line;
        EXPECT_EQ(games::MoveCount(found.Line, on), 13) << found.Line;
    }
}

// One search over every problem at once, against the model's fewest moves of
// every start to every finish: the least of them, a game that does it, and
// every problem that takes it, each row with a game of its own.
template <int Rows>
pegmoor::ShortestProblems EveryShortest()
{
    pegmoor::MemoryBudget budget(Plenty);
    return pegmoor::ShortestOfEveryProblem<Rows>(budget);
}

TEST(Shortest, OverEveryProblemOfFourToSixRowsAsTheModel)
{
    for (const int rows : {4, 5, 6}) {
        SCOPED_TRACE(std::to_string(rows) + " rows");
        const Lattice& on = Lattice::Of(rows);
        std::map<std::pair<int, int>, int> model = games::FewestOfEveryProblem(on);
        int fewest = INT_MAX;
        for (const auto& [problem, moves] : model) fewest = std::min(fewest, moves);
        std::set<std::pair<int, int>> wanted;
        for (const auto& [problem, moves] : model)
            if (moves == fewest) wanted.insert(problem);
        const pegmoor::ShortestProblems every = rows == 4 ? EveryShortest<4>() : rows == 5 ? EveryShortest<5>() : EveryShortest<6>();
        const pegmoor::Shortest& got = every.Fewest;
        ASSERT_EQ(got.What, pegmoor::Shortest::Kind::Found) << got.Why;
        EXPECT_EQ(got.Moves, fewest);
        EXPECT_EQ((model[{got.Start, got.Finish}]), fewest) << got.Start << " to " << got.Finish;
        EXPECT_EQ(End(got.Line, on.Start(got.Start), on), triangle::Bit(got.Finish)) << got.Line;
        EXPECT_EQ(games::MoveCount(got.Line, on), fewest) << got.Line;

        // The rows and their images under the symmetries: every problem
        // that takes the fewest moves, each once.
        std::set<std::pair<int, int>> listed;
        for (const pegmoor::ShortestProblem& problem : every.Problems) {
            EXPECT_EQ(End(problem.Line, on.Start(problem.Start), on), triangle::Bit(problem.Finish)) << problem.Line;
            EXPECT_EQ(games::MoveCount(problem.Line, on), fewest) << problem.Line;
            std::set<std::pair<int, int>> images;
            for (const std::vector<int>& map : on.Symmetries())
                images.insert({map[static_cast<std::size_t>(problem.Start)], map[static_cast<std::size_t>(problem.Finish)]});
            for (const auto& image : images) EXPECT_TRUE(listed.insert(image).second) << image.first << " to " << image.second;
        }
        EXPECT_EQ(listed, wanted);

        const pegmoor::ShortestProblems again = rows == 4 ? EveryShortest<4>() : rows == 5 ? EveryShortest<5>() : EveryShortest<6>();
        EXPECT_EQ(again.Fewest.Line, got.Line) << "the same game on every run";
        ASSERT_EQ(again.Problems.size(), every.Problems.size());
        for (std::size_t at = 0; at < every.Problems.size(); ++at)
            EXPECT_EQ(again.Problems[at].Line, every.Problems[at].Line) << "the same games on every run";
    }
}

// A table that the budget stops from growing keeps what it holds, and a
// level taken out of it leaves the rest to be found: made again beside the
// old table while the budget has room for both, in place when it has not.
TEST(PositionTable, ARefusedGrowthKeepsTheTableAndALevelCanBeTakenOut)
{
    for (const bool roomForBoth : {true, false}) {
        SCOPED_TRACE(roomForBoth ? "room for a new table" : "no room: in place");
        pegmoor::MemoryBudget budget(std::uint64_t{1} << 20);
        pegmoor::PositionTable<std::uint64_t> table(budget);
        // Scattered masks, so that probes run on past their homes (the
        // table's hash spreads a run of masks evenly); the tag is the mask's
        // rest by 3.
        std::mt19937_64 random(30);
        std::vector<std::uint64_t> stored;
        bool refused = false;
        while (!refused) {
            const std::uint64_t mask = (random() >> 9) | 1;
            try {
                const auto [entry, made] = table.Insert(mask, static_cast<std::uint8_t>(mask % 3));
                ASSERT_TRUE(made);
                *entry.Data = mask * 7;
                stored.push_back(mask);
            } catch (const pegmoor::MemoryLimitReached&) {
                refused = true;
            }
        }
        EXPECT_EQ(table.size(), stored.size());
        for (const std::uint64_t mask : stored) {
            const auto entry = table.Find(mask);
            ASSERT_NE(entry.Key, nullptr) << mask;
            EXPECT_EQ(*entry.Data, mask * 7);
        }
        // Whatever else holds the rest of the budget.
        const std::uint64_t rest = roomForBoth ? 0 : budget.Limit() - budget.Used();
        ASSERT_TRUE(budget.Take(rest));
        const std::uint64_t before = budget.Used();
        table.DropWhere([](std::uint64_t, std::uint8_t tag) { return tag == 2; });
        EXPECT_LE(budget.Used(), before);
        if (!roomForBoth) {
            EXPECT_EQ(budget.Used(), before) << "in place, the table keeps its room";
        }
        std::size_t kept = 0;
        for (const std::uint64_t mask : stored) {
            const auto entry = table.Find(mask);
            if (mask % 3 == 2) {
                EXPECT_EQ(entry.Key, nullptr) << mask;
                continue;
            }
            ++kept;
            ASSERT_NE(entry.Key, nullptr) << mask;
            EXPECT_EQ(entry.Tag(), mask % 3);
            EXPECT_EQ(*entry.Data, mask * 7);
        }
        EXPECT_EQ(table.size(), kept);
        // The room the level left takes new positions again.
        const std::uint64_t keptMask = *std::find_if(stored.begin(), stored.end(), [](std::uint64_t mask) { return mask % 3 != 2; });
        const std::uint64_t droppedMask = *std::find_if(stored.begin(), stored.end(), [](std::uint64_t mask) { return mask % 3 == 2; });
        for (const std::uint64_t mask : {keptMask, droppedMask, std::uint64_t{2}}) {
            const auto [entry, made] = table.Insert(mask, 1);
            EXPECT_EQ(made, mask != keptMask) << mask;
            EXPECT_NE(table.Find(mask).Key, nullptr) << mask;
        }
        budget.Give(rest);
    }
}

// Whether one move can bring a corner's pegs to a pattern of a set, from the
// corner alone: never "no" where a real move does. The set is the patterns
// of random sparse boards, as the positions near the finish are; the boards
// tried run from sparse to dense, and every move of each is followed here
// jump by jump. Some answers must be "no", or the test shows nothing.
template <int Rows>
void NoMoveIntoACornerIsMissed(std::uint64_t draw)
{
    using Shape = pegmoor::Geometry<Rows>;
    using Mask = typename Shape::Wider;
    using Jumps = pegmoor::JumpTable<Rows>;
    std::mt19937_64 random(draw);
    const auto randomBoard = [&](int odds) { // a peg one time in `odds`
        Mask board = 0;
        for (int hole = 1; hole <= Shape::Holes; ++hole)
            if (random() % static_cast<std::uint64_t>(odds) == 0) board |= Mask{1} << hole;
        return board;
    };
    pegmoor::CornerPatterns<Shape, Mask> patterns;
    for (int at = 0; at < 3000; ++at) patterns.Add(randomBoard(10));
    const pegmoor::CornerMoves<Shape, Mask> moves(patterns);
    const auto chains = [](Mask board, int at, auto& self, auto&& emit) -> void {
        for (const pegmoor::Jump& jump : Jumps::From(at)) {
            if (!jump.Fits(board)) continue;
            const Mask after = board ^ jump.template Flip<Mask>();
            emit(after);
            self(after, jump.To, self, emit);
        }
    };
    int refused = 0;
    for (int trial = 0; trial < 1500; ++trial) {
        const Mask board = randomBoard(2 + trial % 5);
        for (std::size_t corner = 0; corner < 3; ++corner) {
            bool reached = false;
            for (int hole = 1; hole <= Shape::Holes && !reached; ++hole)
                if ((board >> hole & 1) != 0)
                    chains(board, hole, chains, [&](Mask after) { reached = reached || patterns.MayHoldIn(after, corner); });
            const bool may = moves.MayReach(board, corner);
            refused += may ? 0 : 1;
            if (reached) {
                ASSERT_TRUE(may) << Rows << " rows, corner " << corner << ", trial " << trial;
            }
            ASSERT_EQ(moves.MayReach(board, corner), may); // as kept
        }
    }
    EXPECT_GT(refused, 0);
}

TEST(Shortest, NoMoveIntoACornerIsMissed)
{
    NoMoveIntoACornerIsMissed<7>(7);
    NoMoveIntoACornerIsMissed<10>(10);
    NoMoveIntoACornerIsMissed<12>(12);
}

} // namespace

// The sketch never turns away a position it holds, and lets through few of
// those it does not; without room in the budget it lets every one through.
TEST(PositionSketch, HoldsWhatWasAddedAndLittleElse)
{
    pegmoor::MemoryBudget budget(Plenty);
    pegmoor::PositionSketch sketch(budget);
    std::mt19937_64 random(17);
    std::set<std::uint64_t> added;
    constexpr std::size_t Count = 100000;
    sketch.Reset(Count);
    while (added.size() < Count) {
        const std::uint64_t position = random() & ((std::uint64_t{1} << 56) - 2);
        added.insert(position);
        sketch.Add(position);
    }
    for (const std::uint64_t position : added) ASSERT_TRUE(sketch.MayHold(position)) << position;
    int through = 0;
    constexpr int Tries = 100000;
    for (int tried = 0; tried < Tries; ++tried) {
        const std::uint64_t position = random() & ((std::uint64_t{1} << 56) - 2);
        if (!added.contains(position) && sketch.MayHold(position)) ++through;
    }
    EXPECT_LT(through, Tries / 50);

    pegmoor::MemoryBudget none(0);
    pegmoor::PositionSketch open(none);
    open.Reset(Count);
    EXPECT_TRUE(open.MayHold(12345));
}

// A position settled through the slot its first visit gave stays settled
// after the record has grown into larger parts, and a visit in fewer moves
// opens it again; in words of 64 bits and of 128, where positions that differ
// only past bit 64 (`high`) stay apart.
template <typename Word>
void ExpectSlotsSettleAfterTheRecordGrew(Word high)
{
    pegmoor::MemoryBudget budget(Plenty);
    pegmoor::SharedSeen<Word> seen(budget, 1000);
    using Seen = pegmoor::SharedSeen<Word>;
    using Visited = typename Seen::Visited;
    std::vector<std::pair<Word, typename Seen::Slot*>> slots;
    for (std::uint64_t low = 2; low < 200000; low += 6) {
        for (const Word position : {Word{low}, static_cast<Word>(Word{low} | high)}) {
            typename Seen::Slot* slot = nullptr;
            ASSERT_EQ(seen.Visit(position, 5, &slot), Visited::First);
            ASSERT_NE(slot, nullptr);
            slots.emplace_back(position, slot);
            if (high == 0) break;
        }
    }
    const auto settles = [&](Word position) { return pegmoor::bits::Low(position) % 4 == 2 && (position & high) == 0; };
    for (const auto& [position, slot] : slots)
        if (settles(position)) Seen::Settle(slot, position, 5);
    for (const auto& [position, slot] : slots) {
        EXPECT_EQ(seen.SettledBy(position, 5), settles(position));
        EXPECT_EQ(seen.Visit(position, 6), settles(position) ? Visited::Settled : Visited::Open);
    }
    EXPECT_EQ(seen.Visit(Word{2}, 4), Visited::First);
    EXPECT_FALSE(seen.SettledBy(Word{2}, 5));
}

TEST(SharedSeen, ASlotFromAVisitSettlesThePositionAfterTheRecordGrew)
{
    ExpectSlotsSettleAfterTheRecordGrew<std::uint64_t>(0);
    ExpectSlotsSettleAfterTheRecordGrew<pegmoor::Wide>(pegmoor::Wide{1} << 77);
}

// When a part four times as large no longer fits in the budget, the record
// takes a smaller one rather than stop the search; when none fits, it is full
// and keeps what it recorded, except where a new position takes the slot of
// one reached in as many moves or more.
TEST(SharedSeen, GrowsByWhatTheBudgetHasLeftThenForgetsTheDeepest)
{
    constexpr std::uint64_t First = 4096; // slots of the first part, 32 KiB
    // Room for the first part and one twice as large: not for one four times as large.
    pegmoor::MemoryBudget budget((First + 2 * First) * sizeof(std::uint64_t));
    pegmoor::SharedSeen<> seen(budget, 1000);
    using Visited = pegmoor::SharedSeen<>::Visited;
    // Three quarters of each part; the next visit finds no room, and one
    // reached in more moves than all of them takes no one's slot.
    const std::uint64_t held = (First + 2 * First) * 3 / 4;
    for (std::uint64_t at = 0; at < held; ++at) {
        ASSERT_EQ(seen.Visit(2 + 2 * at, 5), Visited::First);
        ASSERT_FALSE(seen.Full()) << at;
    }
    EXPECT_EQ(seen.Visit(999'998, 6), Visited::First);
    EXPECT_TRUE(seen.Full());
    EXPECT_EQ(budget.Used(), budget.Limit());
    // Settle every fourth of those in the record.
    for (std::uint64_t at = 0; at < held; at += 4) seen.Settle(2 + 2 * at, 5);
    // Positions reached in more moves take no one's slot: everything stays.
    for (std::uint64_t position = 1'000'002; position < 1'100'002; position += 2) {
        ASSERT_EQ(seen.Visit(position, 6), Visited::First);
        ASSERT_EQ(seen.Visit(position, 6), Visited::First) << "a deeper position was kept in the place of a shallower one";
    }
    for (std::uint64_t at = 0; at < held; ++at)
        ASSERT_EQ(seen.Visit(2 + 2 * at, 5), at % 4 == 0 ? Visited::Settled : Visited::Open) << at;
    // Positions reached in fewer moves take slots; a settled one is never
    // said of a position that was not, and one forgotten is searched again.
    for (std::uint64_t position = 2'000'002; position < 2'020'002; position += 2) {
        pegmoor::SharedSeen<>::Slot* slot = nullptr;
        ASSERT_EQ(seen.Visit(position, 4, &slot), Visited::First);
        if (slot != nullptr) pegmoor::SharedSeen<>::Settle(slot, position, 4);
    }
    std::uint64_t kept = 0;
    std::uint64_t forgot = 0;
    for (std::uint64_t at = 0; at < held; ++at) {
        const Visited visited = seen.Visit(2 + 2 * at, 5);
        if (visited == Visited::First) {
            ++forgot;
            continue;
        }
        ++kept;
        EXPECT_EQ(visited, at % 4 == 0 ? Visited::Settled : Visited::Open) << at;
    }
    EXPECT_GT(forgot, 0U);
    EXPECT_GT(kept, 0U);
    for (std::uint64_t position = 2'000'002; position < 2'000'102; position += 2)
        EXPECT_NE(seen.Visit(position, 4), Visited::Open) << "a position settled through its slot was not";
    EXPECT_EQ(budget.Used(), budget.Limit());
}

// A record whose last part is its least still takes new positions, in the
// place of deeper ones in its largest part, once full.
TEST(SharedSeen, AFullRecordMakesRoomInItsLargestPart)
{
    constexpr std::uint64_t First = 4096;
    // Room for parts of 4,096, 16,384 and 4,096 slots, in that order.
    pegmoor::MemoryBudget budget((First + 4 * First + First) * sizeof(std::uint64_t));
    pegmoor::SharedSeen<> seen(budget, 1000);
    using Visited = pegmoor::SharedSeen<>::Visited;
    std::uint64_t position = 2;
    while (!seen.Full()) seen.Visit(position += 2, 5);
    EXPECT_EQ(budget.Used(), budget.Limit());
    // Three times as many new positions as the last part holds, each
    // reached in fewer moves: more than half are still there when visited
    // again (the least part alone could keep a third of them).
    constexpr std::uint64_t Fresh = 3 * First;
    for (std::uint64_t at = 0; at < Fresh; ++at) ASSERT_EQ(seen.Visit(10'000'002 + 2 * at, 4), Visited::First);
    std::uint64_t kept = 0;
    for (std::uint64_t at = 0; at < Fresh; ++at) kept += seen.Visit(10'000'002 + 2 * at, 4) == Visited::Open ? 1 : 0;
    EXPECT_GT(kept, Fresh / 2);
}
