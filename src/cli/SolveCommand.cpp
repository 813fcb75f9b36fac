#include "Budget.h"
#include "Commands.h"
#include "Geometry.h"
#include "Messages.h"
#include "Solve.h"

namespace pegmoor::cli {

int SolveCommand(const Context& context, Wide position, const SearchGoal& goal)
{
    MemoryBudget budget(goal.Memory);
    const Solution solution = WithAnyRows(context.Rows, [&]<int Rows>() {
        // The position has the board's holes only: it fits the board's mask.
        return SolvePosition<Rows>(static_cast<typename Geometry<Rows>::Wider>(position), goal.Finish, budget, context.Watch);
    });
    switch (solution.What) {
    case Solution::Kind::Found: context.Out << solution.Line << '\n'; return Done;
    case Solution::Kind::Impossible: return NoSuchGame(context.Message(), solution.Why);
    case Solution::Kind::OutOfMemory: break;
    }
    return Fail(context.Message(), solution.Why);
}

} // namespace pegmoor::cli
