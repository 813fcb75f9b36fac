#include "LineCollector.h"

#include "ResultLine.h"

#include <algorithm>

namespace pegmoor {

Solution Solve(int emptyHole)
{
    LineCollector view(emptyHole);
    Solution solution;
    solution.Stats = StartSearch(view);
    solution.Lines = view.Lines();
    std::sort(solution.Lines.begin(), solution.Lines.end(), [](const std::string& a, const std::string& b) {
        return LineLess(a, b);
    });
    return solution;
}

} // namespace pegmoor
