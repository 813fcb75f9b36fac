#include "Analysis.h"
#include "Budget.h"
#include "Classes.h"
#include "Commands.h"
#include "Messages.h"
#include "Shortest.h"

#include <algorithm>
#include <vector>

namespace pegmoor::cli {

namespace {

constexpr std::string_view Header = "finish\tmoves\tline\n";

void Print(const Context& context, int finish, int moves, std::string_view line)
{
    context.Out << finish << '\t' << moves << '\t' << line << '\n';
}

// Up to 7 rows: from every position the start reaches.
template <int Rows>
int FromEverything(const Context& context, std::uint64_t start, const SearchGoal& goal)
{
    const std::vector<FewestFinish> finishes = FewestMoves<Rows>(static_cast<MaskOf<Rows>>(start), context.Watch);
    if (goal.Finish) {
        const auto found = std::find_if(finishes.begin(), finishes.end(),
                                        [&](const FewestFinish& f) { return f.Hole == *goal.Finish; });
        if (found == finishes.end()) {
            const std::string why = "no game from the start leaves its last peg in hole " + std::to_string(*goal.Finish);
            using Sum = Classes<Rows>;
            if (Sum::Of(start) != Sum::WeightOf(*goal.Finish))
                return NoSuchGame(context.Message(), why + ": the start's class is " + ClassName(Sum::Of(start)) +
                                                   " and a single peg in hole " + std::to_string(*goal.Finish) +
                                                   " has class " + ClassName(Sum::WeightOf(*goal.Finish)) +
                                                   "; no jump changes a position's class");
            return NoSuchGame(context.Message(), why + ": every game from the start was tried");
        }
        context.Out << Header;
        Print(context, found->Hole, found->Moves, found->Line);
        return Done;
    }
    context.Out << Header;
    for (const FewestFinish& finish : finishes) Print(context, finish.Hole, finish.Moves, finish.Line);
    return Done;
}

// From 8 rows on: a search for each finish between the start and that finish.
template <int Rows>
int BetweenEnds(const Context& context, std::uint64_t start, const SearchGoal& goal)
{
    using Sum = Classes<Rows>;
    std::vector<int> finishes;
    if (goal.Finish) finishes.push_back(*goal.Finish);
    else
        for (int hole = 1; hole <= Geometry<Rows>::Holes; ++hole)
            if (Sum::WeightOf(hole) == Sum::Of(start)) finishes.push_back(hole);
    if (finishes.empty())
        return NoSuchGame(context.Message(), "no game from the start leaves one peg: the start's class is " +
                                           ClassName(Sum::Of(start)) +
                                           ", which no single peg has; no jump changes a position's class");

    bool headed = false;
    for (const int finish : finishes) {
        MemoryBudget budget(goal.Memory);
        const Shortest result = ShortestGame<Rows>(start, finish, budget, context.Watch);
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
        case Shortest::Kind::OutOfMemory: {
            std::string what = result.Why + " on the way to hole " + std::to_string(finish) + ": it takes at least " +
                               std::to_string(result.AtLeast) + " moves";
            if (result.Best != 0)
                what += ", and the best game found takes " + std::to_string(result.Best) + ": " + result.Line;
            return Fail(context.Message(), what);
        }
        }
    }
    if (!headed)
        return NoSuchGame(context.Message(), "no game from the start leaves one peg: every game from the start was tried");
    return Done;
}

} // namespace

int FewestCommand(const Context& context, std::uint64_t start, const SearchGoal& goal)
{
    return WithRows(context.Rows, [&]<int Rows>() {
        if constexpr (Rows <= MostExhaustiveRows) return FromEverything<Rows>(context, start, goal);
        else return BetweenEnds<Rows>(context, start, goal);
    });
}

} // namespace pegmoor::cli
