// Runs the pegmoor-solve program as a user would.

#include "LineCollector.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

std::string Quote(const std::string& arg)
{
    std::string quoted = "'";
    for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string Slurp(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

Outcome RunSolve(const std::vector<std::string>& args)
{
    // Tests may run in parallel processes, each with files of its own.
    const std::string stem = testing::TempDir() + "pegmoor-solve-" + std::to_string(getpid());
    const std::string out = stem + ".out";
    const std::string err = stem + ".err";
    std::string command = Quote(PEGMOOR_SOLVE);
    for (const auto& arg : args) command += " " + Quote(arg);
    command += " >" + Quote(out) + " 2>" + Quote(err) + " </dev/null";
    const int raw = std::system(command.c_str());
    return Outcome{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(out), Slurp(err)};
}

TEST(Cli, ListsTheLinesOfAStart)
{
    const Outcome run = RunSolve({"11"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    std::string expected;
    for (const auto& line : pegmoor::Solve(11).Lines) expected += line + "\n";
    EXPECT_EQ(run.out, expected);
}

TEST(Cli, StatsTable)
{
    const Outcome run = RunSolve({"--stats"});
    ASSERT_EQ(run.status, 0);
    std::istringstream table(run.out);
    std::string line;
    std::getline(table, line);
    EXPECT_EQ(line, "hole\tfinished\tone_peg\tfewest\tmost\tqueued\texpanded\tlargest_upper\tgames\tone_peg_games");
    std::vector<std::string> rows;
    while (std::getline(table, line)) rows.push_back(line);
    ASSERT_EQ(rows.size(), 15u);
    EXPECT_TRUE(rows[0].starts_with("1\t")) << rows[0];
    EXPECT_TRUE(rows[0].ends_with("\t568630\t29760")) << rows[0];
    EXPECT_NE(rows[2].find("\t15773\t"), std::string::npos) << rows[2];
}

TEST(Cli, ShowsALineAsPictures)
{
    const Outcome run = RunSolve({"--show", "[13]*3W1"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "    o\n   o o\n  o o o\n o o o o\n. o o o o\n"
              "*3W1\n"
              "    o\n   o o\n  o o o\n o o o o\no . . o o\n");
}

TEST(Cli, HelpGoesToStandardOutput)
{
    const Outcome run = RunSolve({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.starts_with("usage: pegmoor-solve HOLE")) << run.out;
    EXPECT_EQ(run.err, "");
}

struct BadCall {
    std::vector<std::string> args;
    const char* reason;
};

TEST(Cli, BadInputExitsWithTwoAndSaysWhy)
{
    const std::vector<BadCall> calls = {
        {{}, "no argument given"},
        {{"0"}, "the hole must be a number from 1 to 15, not 0"},
        {{"16"}, "the hole must be a number from 1 to 15, not 16"},
        {{"-3"}, "the hole must be a number from 1 to 15, not -3"},
        {{"three"}, "the hole must be a number from 1 to 15, not three"},
        {{"3x"}, "the hole must be a number from 1 to 15, not 3x"},
        {{"--verbose"}, "unknown option --verbose"},
        {{"3", "4"}, "too many arguments"},
        {{"--stats", "1"}, "too many arguments"},
        {{"--show"}, "--show needs a result line"},
        {{"--show", "*3W9"}, "move 1 (*3W9): the board has no such jump"},
    };
    for (const auto& call : calls) {
        const Outcome run = RunSolve(call.args);
        SCOPED_TRACE(call.reason);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.starts_with(std::string("pegmoor-solve: ") + call.reason + "\nusage:")) << run.err;
    }
}

} // namespace
