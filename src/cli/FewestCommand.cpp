#include "Analysis.h"
#include "Budget.h"
#include "Classes.h"
#include "Commands.h"
#include "Keeping.h"
#include "Messages.h"
#include "Shortest.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace pegmoor::cli {

namespace {

constexpr std::string_view Header = "finish\tmoves\tline\n";

void Print(const Context& context, int finish, int moves, std::string_view line)
{
    context.Out << finish << '\t' << moves << '\t' << line << '\n';
}

constexpr std::string_view NoOnePeg = "no game from the start leaves one peg";

std::string NoGameTo(int finish)
{
    return "no game from the start leaves its last peg in hole " + std::to_string(finish);
}

// Up to 7 rows: from every position the start reaches.
template <int Rows>
int FromEverything(const Context& context, Wide start, const SearchGoal& goal)
{
    const std::vector<FewestFinish> finishes = FewestMoves<Rows>(static_cast<MaskOf<Rows>>(start), context.Watch);
    if (goal.Finish) {
        const auto found = std::find_if(finishes.begin(), finishes.end(),
                                        [&](const FewestFinish& f) { return f.Hole == *goal.Finish; });
        if (found == finishes.end())
            return NoSuchGame(context.Message(), NoGameTo(*goal.Finish) + ": every game from the start was tried");
        context.Out << Header;
        Print(context, found->Hole, found->Moves, found->Line);
        return Done;
    }
    if (finishes.empty()) return NoSuchGame(context.Message(), std::string(NoOnePeg) + ": every game from the start was tried");
    context.Out << Header;
    for (const FewestFinish& finish : finishes) Print(context, finish.Hole, finish.Moves, finish.Line);
    return Done;
}

// What a search that stopped short had proved on the way to `finish`.
std::string Proved(const Shortest& result, int finish)
{
    std::string what = "on the way to hole " + std::to_string(finish) + " it had proved at least " +
                       Counted(static_cast<std::uint64_t>(result.AtLeast), "move", "moves");
    if (result.Best != 0)
        what += ", and the best game found takes " + Counted(static_cast<std::uint64_t>(result.Best), "move", "moves") +
                ": " + result.Line;
    return what;
}

// What a kept state says of the search, as a search that stopped there would.
Shortest AsStopped(const CheckpointState& state)
{
    Shortest stopped{Shortest::Kind::Stopped, 0, state.AtLeast, state.Best, state.BestLine, {}};
    return stopped;
}

// From 8 rows on: a search for each finish between the start and that finish.
template <int Rows>
int BetweenEnds(const Context& context, typename Geometry<Rows>::Wider start, const SearchGoal& goal)
{
    using Sum = Classes<Rows>;
    const int empty = bits::Lowest(~start & Geometry<Rows>::Full);
    Keeping keeping(context, goal, "rows " + std::to_string(Rows) + ", fewest moves from hole " + std::to_string(empty));
    if (const std::string why = keeping.Refusal(); !why.empty()) return Refuse(context.Message(), why);
    std::atomic<int> current{0}; // the finish searched for
    keeping.LastWords([&](const CheckpointState& state) { return Proved(AsStopped(state), current.load()); });
    std::vector<int> finishes;
    if (goal.Finish) finishes.push_back(*goal.Finish);
    else
        for (int hole = 1; hole <= Geometry<Rows>::Holes; ++hole)
            if (Sum::WeightOf(hole) == Sum::Of(start)) finishes.push_back(hole);

    bool headed = false;
    for (std::size_t k = 0; k < finishes.size(); ++k) {
        const int finish = finishes[k];
        current.store(finish);
        MemoryBudget budget(goal.Memory);
        const std::string task = finishes.size() == 1 ? std::string{}
                                                      : "finish " + std::to_string(k + 1) + " of " + std::to_string(finishes.size()) +
                                                            ", fewest moves to hole " + std::to_string(finish);
        const Shortest result = ShortestGame<Rows>(start, finish, budget, context.Watch, task, CurrentExchange(), &keeping.Keep());
        switch (result.What) {
        case Shortest::Kind::Found:
            if (!headed) context.Out << Header;
            headed = true;
            Print(context, finish, result.Moves, result.Line);
            context.Out.flush();
            break;
        case Shortest::Kind::Impossible:
            if (goal.Finish) return NoSuchGame(context.Message(), result.Why);
            break;
        case Shortest::Kind::OutOfMemory:
        case Shortest::Kind::Failed: return Fail(context.Message(), result.Why + ": " + Proved(result, finish) + keeping.Kept());
        case Shortest::Kind::Stopped: return Stopped(context.Message(), Proved(result, finish) + keeping.Kept());
        }
    }
    if (!headed) return NoSuchGame(context.Message(), std::string(NoOnePeg) + ": every game from the start was tried");
    return Done;
}

} // namespace

int FewestCommand(const Context& context, Wide start, const SearchGoal& goal)
{
    return WithAnyRows(context.Rows, [&]<int Rows>() {
        const auto board = static_cast<typename Geometry<Rows>::Wider>(start);
        // The marks settle many a question at once, on every size.
        if (const std::string why = MarksForbid<Rows>(board, goal.Finish, "the start"); !why.empty())
            return NoSuchGame(context.Message(), (goal.Finish ? NoGameTo(*goal.Finish) : std::string(NoOnePeg)) + ": " + why);
        if constexpr (Rows <= MostExhaustiveRows) return FromEverything<Rows>(context, start, goal);
        else return BetweenEnds<Rows>(context, board, goal);
    });
}

} // namespace pegmoor::cli
