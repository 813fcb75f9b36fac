#include "Budget.h"
#include "Commands.h"
#include "Geometry.h"
#include "Messages.h"
#include "Solve.h"

namespace pegmoor::cli {

int SolveCommand(const Context& context, std::uint64_t position, const SearchGoal& goal)
{
    MemoryBudget budget(goal.Memory);
    const Solution solution = WithRows(context.Rows, [&]<int Rows>() {
        return SolvePosition<Rows>(position, goal.Finish, budget, context.Watch);
    });
    switch (solution.What) {
    case Solution::Kind::Found: context.Out << solution.Line << '\n'; return Done;
    case Solution::Kind::Impossible: return NoSuchGame(context.Message(), solution.Why);
    case Solution::Kind::OutOfMemory: break;
    }
    return Fail(context.Message(), solution.Why);
}

} // namespace pegmoor::cli
