// pegmoor-solve: the solver without a window.

#include "GameCount.h"
#include "LineCollector.h"
#include "Replay.h"
#include "ResultLine.h"
#include "modFunctions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace pegmoor;

constexpr std::string_view Usage =
    "usage: pegmoor-solve HOLE          list every finished board of a game that starts with HOLE (1 to 15) empty\n"
    "       pegmoor-solve --stats       figures of every start, tab-separated\n"
    "       pegmoor-solve --show LINE   replay a result line as pictures of the board\n"
    "       pegmoor-solve --help        show this help\n";

int Fail(std::string_view reason)
{
    std::cerr << "pegmoor-solve: " << reason << '\n' << Usage;
    return 2;
}

int ListLines(int hole)
{
    for (const std::string& line : Solve(hole).Lines) std::cout << line << '\n';
    return 0;
}

int PrintStats()
{
    std::cout << "hole\tfinished\tone_peg\tfewest\tmost\tqueued\texpanded\tlargest_upper\tgames\tone_peg_games\n";
    for (int hole = 1; hole <= HoleCount; ++hole) {
        const Solution solution = Solve(hole);
        std::vector<int> pegs;
        for (const std::string& line : solution.Lines) pegs.push_back(LinePegs(line).value_or(0));
        const auto [fewest, most] = std::minmax_element(pegs.begin(), pegs.end());
        const GameCounts games = CountGames(FullMask & ~HoleBit(hole));
        std::cout << hole << '\t' << solution.Stats.Finished << '\t' << std::count(pegs.begin(), pegs.end(), 1)
                  << '\t' << *fewest << '\t' << *most << '\t' << solution.Stats.Queued << '\t'
                  << solution.Stats.Expanded << '\t' << solution.Stats.LargestUpper << '\t' << games.Games << '\t'
                  << games.OnePegGames << '\n';
    }
    return 0;
}

int Show(std::string_view line)
{
    const Replay replay = ReplayLine(line);
    if (!replay.Error.empty()) return Fail(replay.Error);
    std::cout << DrawBoard(replay.Start);
    for (const ReplayStep& step : replay.Steps) std::cout << step.Move << '\n' << DrawBoard(step.After);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.empty()) return Fail("no argument given");
    const std::string_view first = args[0];

    if (first == "--show") {
        if (args.size() != 2) return Fail(args.size() < 2 ? "--show needs a result line" : "too many arguments");
        return Show(args[1]);
    }
    if (args.size() > 1) return Fail("too many arguments");
    if (first == "--help") {
        std::cout << Usage;
        return 0;
    }
    if (first == "--stats") return PrintStats();
    if (first.starts_with('-') && !(first.size() > 1 && std::isdigit(static_cast<unsigned char>(first[1]))))
        return Fail("unknown option " + std::string(first));

    int hole = 0;
    const auto [end, error] = std::from_chars(first.data(), first.data() + first.size(), hole);
    if (error != std::errc{} || end != first.data() + first.size() || hole < 1 || hole > HoleCount)
        return Fail("the hole must be a number from 1 to 15, not " + std::string(first));
    return ListLines(hole);
}
