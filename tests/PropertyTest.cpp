// Properties of every start, checked against the board worked out afresh in
// Triangle.h rather than against the program's own jump table.

#include "GameCount.h"
#include "LineCollector.h"
#include "ResultLine.h"
#include "Triangle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using triangle::Bit;
using triangle::Moves;

int PegCount(std::int32_t board) { return std::popcount(static_cast<std::uint32_t>(board)); }

bool HasJump(std::int32_t board)
{
    return std::any_of(Moves().begin(), Moves().end(), [&](const auto& m) { return triangle::CanMake(board, m); });
}

// Plays a line's moves from the start; gives the end position, or -1 for an illegal move.
std::int32_t PlayLine(const std::string& line, int emptyHole)
{
    std::int32_t board = triangle::StartBoard(emptyHole);
    std::string rest = line.substr(line.find(']') + 1);
    while (!rest.empty()) {
        const auto next = rest.find('*', 1);
        const std::string move = rest.substr(0, next);
        rest.erase(0, move.size());
        const auto it = std::find_if(Moves().begin(), Moves().end(), [&](const auto& m) { return triangle::Text(m) == move; });
        if (it == Moves().end() || !triangle::CanMake(board, *it)) return -1;
        board = triangle::Make(board, *it);
    }
    return board;
}

// Depth-first through every game, remembering what each position leads to.
struct Explorer {
    struct Counts {
        std::uint64_t games = 0;
        std::uint64_t onePeg = 0;
    };
    std::unordered_map<std::int32_t, Counts> seen;
    std::set<std::int32_t> ends;
    std::uint64_t appends = 0; // one per jump out of every position

    Counts Explore(std::int32_t board)
    {
        if (const auto it = seen.find(board); it != seen.end()) return it->second;
        Counts counts;
        bool jumped = false;
        for (const auto& m : Moves()) {
            if (!triangle::CanMake(board, m)) continue;
            jumped = true;
            ++appends;
            const Counts after = Explore(triangle::Make(board, m));
            counts.games += after.games;
            counts.onePeg += after.onePeg;
        }
        if (!jumped) {
            ends.insert(board);
            counts = {1, PegCount(board) == 1 ? 1u : 0u};
        }
        seen.emplace(board, counts);
        return counts;
    }
};

// Breadth-first, keeping for each position the first path that reaches it,
// trying pegs in hole order and each peg's jumps in direction order.
std::vector<std::string> FirstPathLines(int emptyHole)
{
    std::vector<std::pair<std::int32_t, std::string>> level{{triangle::StartBoard(emptyHole), ""}};
    std::vector<std::string> lines;
    while (!level.empty()) {
        std::vector<std::pair<std::int32_t, std::string>> next;
        std::set<std::int32_t> reached;
        for (const auto& [board, path] : level) {
            bool jumped = false;
            for (const auto& m : Moves()) {
                if (!triangle::CanMake(board, m)) continue;
                jumped = true;
                const std::int32_t after = triangle::Make(board, m);
                if (reached.insert(after).second) next.emplace_back(after, path + triangle::Text(m));
            }
            if (!jumped) lines.push_back("[" + std::to_string(PegCount(board)) + "]" + path);
        }
        level = std::move(next);
    }
    return lines;
}

std::map<int, int> LinesPerPegCount(const std::vector<std::string>& lines)
{
    std::map<int, int> histogram;
    for (const auto& line : lines) ++histogram[pegmoor::LinePegs(line).value_or(-1)];
    return histogram;
}

class EveryStart : public testing::TestWithParam<int> {};

TEST_P(EveryStart, LinesReplayToDistinctDeadEnds)
{
    const int hole = GetParam();
    const auto solution = pegmoor::Solve(hole);
    std::set<std::int32_t> ends;
    for (const auto& line : solution.Lines) {
        const std::int32_t end = PlayLine(line, hole);
        ASSERT_NE(end, -1) << line;
        EXPECT_FALSE(HasJump(end)) << line;
        EXPECT_EQ(pegmoor::LinePegs(line), PegCount(end)) << line;
        EXPECT_TRUE(ends.insert(end).second) << "second line for the same position: " << line;
    }
    EXPECT_GE(std::count_if(solution.Lines.begin(), solution.Lines.end(),
                            [](const std::string& l) { return l.starts_with("[1]"); }),
              1);
}

TEST_P(EveryStart, AgreesWithADepthFirstEnumeration)
{
    const int hole = GetParam();
    const auto solution = pegmoor::Solve(hole);
    Explorer explorer;
    const auto games = explorer.Explore(triangle::StartBoard(hole));

    std::set<std::int32_t> ends;
    for (const auto& line : solution.Lines) ends.insert(PlayLine(line, hole));
    EXPECT_EQ(ends, explorer.ends);
    EXPECT_EQ(solution.Stats.Expanded, static_cast<int>(explorer.seen.size()));
    EXPECT_EQ(solution.Stats.Queued, static_cast<int>(explorer.appends + 1));

    const auto counted = pegmoor::CountGames(triangle::StartBoard(hole));
    EXPECT_EQ(counted.Games, games.games);
    EXPECT_EQ(counted.OnePegGames, games.onePeg);
}

TEST_P(EveryStart, EachLineCarriesTheFirstPathFound)
{
    const int hole = GetParam();
    auto expected = FirstPathLines(hole);
    std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return pegmoor::LineLess(a, b); });
    EXPECT_EQ(pegmoor::Solve(hole).Lines, expected);
}

TEST_P(EveryStart, SymmetricStartsEndAlike)
{
    const int hole = GetParam();
    const auto lines = pegmoor::Solve(hole).Lines;
    std::set<std::int32_t> ends;
    for (const auto& line : lines) ends.insert(PlayLine(line, hole));

    for (const auto& map : triangle::Symmetries()) {
        const int image = map[static_cast<std::size_t>(hole)];
        SCOPED_TRACE("image " + std::to_string(image));
        const auto imageLines = pegmoor::Solve(image).Lines;
        EXPECT_EQ(LinesPerPegCount(imageLines), LinesPerPegCount(lines));

        std::set<std::int32_t> mapped;
        for (const std::int32_t end : ends) mapped.insert(triangle::MapBoard(end, map));
        std::set<std::int32_t> imageEnds;
        for (const auto& line : imageLines) imageEnds.insert(PlayLine(line, image));
        EXPECT_EQ(mapped, imageEnds);
    }
}

INSTANTIATE_TEST_SUITE_P(Holes, EveryStart, testing::Range(1, 16));

TEST(KnownFigures, PublishedCountsForTheCornerAndTheLargestStart)
{
    // 568,630 games from a corner, 29,760 of them leaving one peg: the figures
    // usually quoted for this puzzle.
    const auto corner = pegmoor::CountGames(triangle::StartBoard(1));
    EXPECT_EQ(corner.Games, 568630u);
    EXPECT_EQ(corner.OnePegGames, 29760u);
    for (int hole : {3, 10, 12}) EXPECT_EQ(pegmoor::Solve(hole).Stats.Queued, 15773) << hole;
}

} // namespace
