#include "LineCollector.h"

#include "ResultLine.h"

#include <algorithm>

namespace pegmoor {

Solution Solve(int emptyHole)
{
    return SolveFrom(StartMask(emptyHole));
}

Solution SolveFrom(Mask start)
{
    LineCollector view(0);
    Solution solution;
    solution.Stats = SearchFrom(start, view);
    solution.Lines = view.Lines();
    std::sort(solution.Lines.begin(), solution.Lines.end(), [](const std::string& a, const std::string& b) {
        return LineLess(a, b);
    });
    return solution;
}

} // namespace pegmoor
