// The list of finished positions and the figures of every start, on
// triangles of 4 to 6 rows, start by start against models that run the
// search the slow and obvious way: breadth-first with every path kept, the
// queue itself with every record in it, and a memoised walk through every game.

#include "Census.h"
#include "Engine.h"
#include "Games.h"
#include "ResultLine.h"
#include "Triangle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using games::Board;
using triangle::Lattice;

struct Start {
    int rows;
    int hole;
};

std::vector<Start> EveryStartOf(std::initializer_list<int> sizes)
{
    std::vector<Start> starts;
    for (const int rows : sizes)
        for (int hole = 1; hole <= rows * (rows + 1) / 2; ++hole) starts.push_back({rows, hole});
    return starts;
}

std::string StartName(const testing::TestParamInfo<Start>& start)
{
    return std::to_string(start.param.rows) + "Rows" + std::to_string(start.param.hole);
}

std::vector<std::string> ModelLines(const Lattice& on, Board start)
{
    auto lines = games::FirstPathLines(start, on);
    std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return pegmoor::LineLess(a, b); });
    return lines;
}

class StartOfASize : public testing::TestWithParam<Start> {};

TEST_P(StartOfASize, ListsWhatTheModelLists)
{
    const auto [rows, hole] = GetParam();
    const Lattice& on = Lattice::Of(rows);
    const auto lines = engine::Lines(rows, on.Start(hole));
    EXPECT_EQ(lines, ModelLines(on, on.Start(hole)));
    // Each line plays to a position without a jump, with the pegs it says.
    for (const auto& line : lines) {
        const auto end = games::Play(line, on.Start(hole), on);
        ASSERT_TRUE(end) << line;
        EXPECT_FALSE(games::HasJump(*end, on)) << line;
        EXPECT_EQ(pegmoor::LinePegs(line), games::PegCount(*end)) << line;
    }
}

// The figures of every start of a size, worked out once for its tests.
const pegmoor::WalkFigures& Figures(int rows, int hole)
{
    static std::map<int, std::vector<pegmoor::StartFigures>> bySize;
    auto& starts = bySize[rows];
    if (starts.empty()) starts = engine::EveryStart(rows);
    return starts.at(static_cast<std::size_t>(hole - 1)).Figures;
}

TEST_P(StartOfASize, HasTheFiguresOfTheModel)
{
    const auto [rows, hole] = GetParam();
    const Lattice& on = Lattice::Of(rows);
    const Board start = on.Start(hole);
    const pegmoor::WalkFigures& figures = Figures(rows, hole);

    const auto lines = ModelLines(on, start);
    EXPECT_EQ(figures.Finished, lines.size());
    EXPECT_EQ(figures.OnePeg, static_cast<std::uint64_t>(std::count_if(
                                  lines.begin(), lines.end(), [](const auto& l) { return l.starts_with("[1]"); })));
    EXPECT_EQ(figures.Fewest, pegmoor::LinePegs(lines.front()));
    EXPECT_EQ(figures.Most, pegmoor::LinePegs(lines.back()));

    const games::QueueRun queue = games::RunQueue(start, on);
    EXPECT_EQ(figures.Queued, queue.queued);
    EXPECT_EQ(figures.Expanded, queue.expanded);
    EXPECT_EQ(figures.LargestUpper, queue.largestUpper);

    games::Explorer explorer(on);
    const games::Counts counts = explorer.Explore(start);
    EXPECT_TRUE(figures.Games == counts.games);
    EXPECT_TRUE(figures.OnePegGames == counts.onePeg);
}

INSTANTIATE_TEST_SUITE_P(Sizes, StartOfASize, testing::ValuesIn(EveryStartOf({4, 6})), StartName);

// The figures that do not depend on the order of the search are the same for
// holes that a rotation or reflection exchanges, each start worked out on its own.
TEST(Symmetry, ExchangedStartsEndAlike)
{
    for (const int rows : {4, 6}) {
        const Lattice& on = Lattice::Of(rows);
        for (int hole = 1; hole <= on.Holes(); ++hole) {
            std::map<int, int> byPegs;
            for (const auto& line : engine::Lines(rows, on.Start(hole))) ++byPegs[*pegmoor::LinePegs(line)];
            const pegmoor::Outcome outcome = engine::OutcomeFrom(rows, on.Start(hole));
            for (const auto& map : on.Symmetries()) {
                const int image = map[static_cast<std::size_t>(hole)];
                SCOPED_TRACE(std::to_string(rows) + " rows, " + std::to_string(hole) + " and " + std::to_string(image));
                std::map<int, int> imageByPegs;
                for (const auto& line : engine::Lines(rows, on.Start(image))) ++imageByPegs[*pegmoor::LinePegs(line)];
                EXPECT_EQ(imageByPegs, byPegs);
                const pegmoor::Outcome imageOutcome = engine::OutcomeFrom(rows, on.Start(image));
                EXPECT_TRUE(imageOutcome.Games == outcome.Games);
                EXPECT_TRUE(imageOutcome.OnePegGames == outcome.OnePegGames);
            }
        }
    }
}

// Game counts are summed in 64 bits while they surely fit, then in 128: the
// change, at whatever level it comes, leaves every count as it is.
TEST(Census, CountsAlikeWhereverTheyWiden)
{
    const Lattice& on = Lattice::Of(6);
    for (const int hole : {1, 5}) {
        games::Explorer explorer(on);
        const games::Counts counts = explorer.Explore(on.Start(hole));
        for (const std::uint64_t narrowUpTo : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{5000}, std::uint64_t{1} << 40}) {
            SCOPED_TRACE("hole " + std::to_string(hole) + ", 64 bits up to " + std::to_string(narrowUpTo));
            const auto census = pegmoor::walk::TakeCensus<6>(static_cast<std::uint32_t>(on.Start(hole)),
                                                             pegmoor::Silent(), "census", narrowUpTo);
            EXPECT_TRUE(census.Figures.Games == counts.games);
            EXPECT_TRUE(census.Figures.OnePegGames == counts.onePeg);
        }
    }
}

// The queue followed with the whole census known beforehand, as a walk does
// when a census taken on the way shows that a later level may still raise
// it; and the census taken on the way, finished alone, as one taken alone.
TEST(Census, TakenOnTheWayOrBeforehandAlike)
{
    namespace walk = pegmoor::walk;
    const Lattice& on = Lattice::Of(6);
    for (const int hole : {1, 4, 5, 13}) {
        SCOPED_TRACE("hole " + std::to_string(hole));
        const auto start = static_cast<std::uint32_t>(on.Start(hole));
        const walk::Census before = walk::TakeCensus<6>(start, pegmoor::Silent(), "census");
        const auto guided = walk::Walk<6, 1, walk::Wants{.Largest = true}>(start, {walk::TableOrder<6>()},
                                                                            pegmoor::Silent(), "queue", &before);
        EXPECT_EQ(guided.Largest[0], games::RunQueue(on.Start(hole), on).largestUpper);

        auto onTheWay = walk::Walk<6, 1, walk::Wants{.Games = true, .Largest = true}>(start, {walk::TableOrder<6>()},
                                                                                       pegmoor::Silent(), "queue");
        EXPECT_EQ(onTheWay.Largest[0], guided.Largest[0]);
        EXPECT_GT(onTheWay.Rest.Masks.size(), 0u); // handed over before the search ends
        const walk::Census after = walk::FinishCensus<6>(std::move(onTheWay.Rest), pegmoor::Silent(), "census");
        EXPECT_EQ(after.Jumps, before.Jumps);
        EXPECT_EQ(after.Degrees, before.Degrees);
        EXPECT_EQ(after.Figures.Expanded, before.Figures.Expanded);
        EXPECT_EQ(after.Figures.Finished, before.Figures.Finished);
        EXPECT_EQ(after.Figures.Queued, before.Figures.Queued);
        EXPECT_TRUE(after.Figures.Games == before.Figures.Games);
        EXPECT_TRUE(after.Figures.OnePegGames == before.Figures.OnePegGames);
    }
}

TEST(KnownFigures, SixRowsFromACorner)
{
    // Every start on 21 holes can end with one peg.
    for (int hole = 1; hole <= 21; ++hole) EXPECT_GT(Figures(6, hole).OnePeg, 0u) << hole;
    EXPECT_EQ(Figures(6, 1).Expanded, 291987u);
}

} // namespace
