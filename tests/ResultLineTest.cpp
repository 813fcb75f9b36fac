#include "Replay.h"
#include "ResultLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace pegmoor;

TEST(LineOrder, PegsAsANumberThenMovesAsText)
{
    const std::vector<std::string> expected = {
        "[1]*10SW1*3NW10", "[1]*3W1*10SE3", "[1]*3W1*5W3", "[2]*12W10", "[2]*12W10*1E3", "[2]*2E4",
        "[9]*3W1",         "[10]*2NE11",    "[15]",
    };
    std::vector<std::string> shuffled(expected.rbegin(), expected.rend());
    std::rotate(shuffled.begin(), shuffled.begin() + 4, shuffled.end());
    std::sort(shuffled.begin(), shuffled.end(), [](const auto& a, const auto& b) { return LineLess(a, b); });
    EXPECT_EQ(shuffled, expected);
}

TEST(LineOrder, ReadsTheCount)
{
    EXPECT_EQ(LinePegs("[10]*2NE11"), 10);
    EXPECT_EQ(LinePegs("[15]"), 15);
    EXPECT_EQ(LinePegs("*3W1"), std::nullopt);
    EXPECT_EQ(LinePegs("[]*3W1"), std::nullopt);
    EXPECT_EQ(LinePegs("[1x]*3W1"), std::nullopt);
}

TEST(ReplayTest, PlaysALineFromItsStart)
{
    const Replay replay = ReplayLine("[12]*3W1*10SE3");
    ASSERT_EQ(replay.Error, "");
    EXPECT_EQ(replay.Start, FullMask & ~HoleBit(1));
    ASSERT_EQ(replay.Steps.size(), 2u);
    EXPECT_EQ(replay.Steps[0].Move, "*3W1");
    EXPECT_EQ(replay.Steps[1].After, FullMask & ~HoleBit(2) & ~HoleBit(7) & ~HoleBit(10));
    EXPECT_EQ(ReplayLine("*3W1*10SE3").Error, "");
    EXPECT_EQ(replay.Steps[1].Made.Over, 7);
}

struct BadLine {
    const char* line;
    const char* error;
};

TEST(ReplayTest, NamesTheMoveAndWhyItFails)
{
    const BadLine cases[] = {
        {"", "the line is empty"},
        {"[1", "the line does not start with a count such as [1]"},
        {"[x]*3W1", "the line does not start with a count such as [1]"},
        {"3W1", "the moves do not start with *"},
        {"*3W1*", "move 2 (\'*\'): not a move of the form *HOLE DIRECTION HOLE"},
        {"*3W1*10XX3", "move 2 (\'*10XX3\'): the board has no such jump"},
        {"*3W1*03W1", "move 2 (\'*03W1\'): not a move of the form *HOLE DIRECTION HOLE"},
        {"*3W1*16W14", "move 2 (\'*16W14\'): not a move of the form *HOLE DIRECTION HOLE"},
        {"*3W1*3w1", "move 2 (\'*3w1\'): not a move of the form *HOLE DIRECTION HOLE"},
        {"*3W9", "move 1 (\'*3W9\'): the board has no such jump"},
        {"*3W1*3W1", "move 2 (\'*3W1\'): hole 3 holds no peg"},
        {"*3W1*4W2", "move 2 (\'*4W2\'): hole 3 holds no peg to jump over"},
        {"*3W1*10SW1", "move 2 (\'*10SW1\'): hole 1 is not empty"},
        {"[2]*3W1", "[2] does not match the 13 pegs left"},
        {"[1]", "the line has no jump after its count"},
        {"[15]", "the line has no jump after its count"},
        {"*3W1*\x1b[2J", "move 2 ('*\\x1b[2J'): not a move of the form *HOLE DIRECTION HOLE"},
    };
    for (const auto& c : cases) EXPECT_EQ(ReplayLine(c.line).Error, c.error) << c.line;
}

TEST(ReplayTest, DrawsTheTriangleApexFirst)
{
    EXPECT_EQ(DrawBoard(FullMask & ~HoleBit(1) & ~HoleBit(15) & ~HoleBit(12)),
              "    .\n"
              "   o o\n"
              "  o o .\n"
              " o o o o\n"
              ". o o o o\n");
}

} // namespace
