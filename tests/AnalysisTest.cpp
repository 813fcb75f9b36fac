// The analyses of any position (every finished position from it, the hint
// table, the fewest moves) against the brute force of Games.h, the figures
// published for this puzzle and the symmetries of the triangle.

#include "Analysis.h"
#include "JumpTable.h"
#include "LineCollector.h"
#include "ResultLine.h"
#include "Games.h"
#include "Triangle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using games::Board;

std::vector<std::string> Sorted(std::vector<std::string> lines)
{
    std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return pegmoor::LineLess(a, b); });
    return lines;
}

// Positions that games reach: random legal jumps from random starts, a
// random number of them. Repeatable: the generator starts from a fixed value.
std::vector<Board> ReachedPositions(int count, int fewestJumps, int mostJumps)
{
    std::mt19937 random(20261215);
    std::vector<Board> positions;
    while (static_cast<int>(positions.size()) < count) {
        Board board = triangle::StartBoard(std::uniform_int_distribution(1, 15)(random));
        const int jumps = std::uniform_int_distribution(fewestJumps, mostJumps)(random);
        for (int made = 0; made < jumps; ++made) {
            std::vector<const triangle::Move*> legal;
            for (const auto& m : games::Moves())
                if (triangle::CanMake(board, m)) legal.push_back(&m);
            if (legal.empty()) break;
            board = triangle::Make(board, *legal[std::uniform_int_distribution<std::size_t>(0, legal.size() - 1)(random)]);
        }
        positions.push_back(board);
    }
    return positions;
}

// Any set of pegs at all, most of them unreachable in a game, and the extremes.
std::vector<Board> ArbitraryPositions(int count, int mostPegs)
{
    std::mt19937 random(1215);
    std::vector<Board> positions{0, triangle::Bit(7), triangle::Bit(1) | triangle::Bit(2), 0xFFFE};
    while (static_cast<int>(positions.size()) < count) {
        const Board board = static_cast<Board>(std::uniform_int_distribution(0, 0x7FFF)(random) << 1);
        if (games::PegCount(board) <= mostPegs) positions.push_back(board);
    }
    return positions;
}

TEST(FromAnyPosition, ListsWhatTheFirstPathModelLists)
{
    auto positions = ReachedPositions(40, 1, 10);
    const auto arbitrary = ArbitraryPositions(40, 15);
    positions.insert(positions.end(), arbitrary.begin(), arbitrary.end());
    for (const Board board : positions) {
        SCOPED_TRACE(board);
        EXPECT_EQ(pegmoor::SolveFrom(board).Lines, Sorted(games::FirstPathLines(board)));
    }
}

TEST(FromAnyPosition, APositionWithoutAJumpIsItsOwnLine)
{
    for (const auto& [board, line] : std::vector<std::pair<Board, std::string>>{
             {0, "[0]"}, {0xFFFE, "[15]"}, {triangle::Bit(1) | triangle::Bit(3), "[2]"}, {triangle::Bit(15), "[1]"}}) {
        EXPECT_EQ(pegmoor::SolveFrom(board).Lines, std::vector<std::string>{line});
        EXPECT_TRUE(pegmoor::Hint(board).empty()) << line;
    }
}

// The hint table the model gives: every legal jump in the order the search
// tries them, then ordered best first.
struct ModelRow {
    std::string jump;
    games::Counts after;
};

template <typename CountsOf>
std::vector<ModelRow> ModelHint(Board board, CountsOf countsOf)
{
    std::vector<ModelRow> rows;
    for (const auto& m : games::Moves())
        if (triangle::CanMake(board, m)) rows.push_back({triangle::Text(m), countsOf(triangle::Make(board, m))});
    std::stable_sort(rows.begin(), rows.end(), [](const ModelRow& a, const ModelRow& b) {
        if (a.after.fewest != b.after.fewest) return a.after.fewest < b.after.fewest;
        return a.after.onePeg > b.after.onePeg;
    });
    return rows;
}

void ExpectHint(Board board, const std::vector<ModelRow>& expected)
{
    SCOPED_TRACE(board);
    const auto rows = pegmoor::Hint(board);
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::string jump;
        pegmoor::AppendMove(jump, rows[i].Move);
        EXPECT_EQ(jump, expected[i].jump) << "row " << i;
        EXPECT_EQ(rows[i].After.Fewest, expected[i].after.fewest) << jump;
        EXPECT_EQ(rows[i].After.Games, expected[i].after.games) << jump;
        EXPECT_EQ(rows[i].After.OnePegGames, expected[i].after.onePeg) << jump;
    }
}

TEST(Hint, AgreesWithEveryGameWalkedOut)
{
    // Small enough to play every game out one by one.
    auto positions = ReachedPositions(30, 4, 9);
    const auto arbitrary = ArbitraryPositions(30, 9);
    positions.insert(positions.end(), arbitrary.begin(), arbitrary.end());
    for (const Board board : positions) {
        ExpectHint(board, ModelHint(board, [](Board after) {
                       games::Counts counts;
                       games::WalkEveryGame(after, counts);
                       return counts;
                   }));
    }
}

TEST(Hint, AgreesWithTheEnumerationFromEveryStart)
{
    for (int hole = 1; hole <= 15; ++hole) {
        games::Explorer explorer;
        ExpectHint(triangle::StartBoard(hole), ModelHint(triangle::StartBoard(hole), [&](Board after) {
                       return explorer.Explore(after);
                   }));
    }
}

TEST(Hint, ACornerStartAddsUpToThePublishedFigures)
{
    std::uint64_t games = 0;
    std::uint64_t onePeg = 0;
    for (const auto& row : pegmoor::Hint(triangle::StartBoard(1))) {
        games += row.After.Games;
        onePeg += row.After.OnePegGames;
    }
    EXPECT_EQ(games, 568630u);
    EXPECT_EQ(onePeg, 29760u);
}

class FewestFromEveryStart : public testing::TestWithParam<int> {};

TEST_P(FewestFromEveryStart, AgreesWithTheModelAndEveryLinePlaysSo)
{
    const int hole = GetParam();
    const Board start = triangle::StartBoard(hole);
    games::FewestModel model;
    const std::map<int, int> expected = model.From(start);

    std::map<int, int> found;
    for (const auto& finish : pegmoor::FewestMoves(start)) {
        SCOPED_TRACE(finish.Line);
        found[finish.Hole] = finish.Moves;
        EXPECT_TRUE(finish.Line.starts_with("[1]*"));
        EXPECT_EQ(games::Play(finish.Line, start), triangle::Bit(finish.Hole));
        EXPECT_EQ(games::MoveCount(finish.Line), finish.Moves);
    }
    EXPECT_EQ(found, expected);
}

TEST_P(FewestFromEveryStart, SymmetricStartsNeedTheSameMoves)
{
    const int hole = GetParam();
    std::map<int, int> moves;
    for (const auto& finish : pegmoor::FewestMoves(triangle::StartBoard(hole))) moves[finish.Hole] = finish.Moves;
    for (const auto& map : triangle::Symmetries()) {
        std::map<int, int> mapped;
        for (const auto& [finish, count] : moves) mapped[map[static_cast<std::size_t>(finish)]] = count;
        std::map<int, int> image;
        for (const auto& finish : pegmoor::FewestMoves(triangle::StartBoard(map[static_cast<std::size_t>(hole)])))
            image[finish.Hole] = finish.Moves;
        EXPECT_EQ(image, mapped) << "image of " << hole << ": " << map[static_cast<std::size_t>(hole)];
    }
}

INSTANTIATE_TEST_SUITE_P(Holes, FewestFromEveryStart, testing::Range(1, 16));

struct PublishedStart {
    const char* kind;
    std::vector<int> holes;
    int fewestMoves;
    int finishes; // the holes the last peg can end in
};

TEST(Fewest, PublishedFiguresForTheFourKindsOfStart)
{
    const PublishedStart kinds[] = {
        {"corner", {1, 5, 15}, 10, 4},
        {"edge", {2, 4, 6, 9, 13, 14}, 10, 4},
        {"middle of an edge", {3, 10, 12}, 9, 5},
        {"inner", {7, 8, 11}, 11, 1},
    };
    for (const PublishedStart& kind : kinds) {
        for (int hole : kind.holes) {
            SCOPED_TRACE(std::string(kind.kind) + " " + std::to_string(hole));
            const auto finishes = pegmoor::FewestMoves(triangle::StartBoard(hole));
            EXPECT_EQ(static_cast<int>(finishes.size()), kind.finishes);
            int fewest = 99;
            for (const auto& finish : finishes) fewest = std::min(fewest, finish.Moves);
            EXPECT_EQ(fewest, kind.fewestMoves);
        }
    }
}

} // namespace
