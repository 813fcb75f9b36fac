#include "Analysis.h"
#include "Commands.h"
#include "LineCollector.h"
#include "Messages.h"
#include "ResultLine.h"
#include "SearchRun.h"
#include "modFunctions.h"

#include <algorithm>
#include <vector>

namespace pegmoor::cli {

int StatsCommand(std::ostream& out)
{
    out << "hole\tfinished\tone_peg\tfewest\tmost\tqueued\texpanded\tlargest_upper\tgames\tone_peg_games\n";
    for (int hole = 1; hole <= HoleCount; ++hole) {
        const Solution solution = Solve(hole);
        std::vector<int> pegs;
        for (const std::string& line : solution.Lines) pegs.push_back(LinePegs(line).value_or(0));
        const auto [fewest, most] = std::minmax_element(pegs.begin(), pegs.end());
        const Outcome games = OutcomeFrom(StartMask(hole));
        out << hole << '\t' << solution.Stats.Finished << '\t' << std::count(pegs.begin(), pegs.end(), 1) << '\t'
            << *fewest << '\t' << *most << '\t' << solution.Stats.Queued << '\t' << solution.Stats.Expanded << '\t'
            << solution.Stats.LargestUpper << '\t' << games.Games << '\t' << games.OnePegGames << '\n';
    }
    return Done;
}

} // namespace pegmoor::cli
