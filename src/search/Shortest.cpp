#include "Shortest.h"

#include "ShortestBack.h"
#include "ShortestDepth.h"
#include "ShortestGuide.h"
#include "ShortestListing.h"
#include "ShortestSearch.h"

namespace pegmoor {

namespace {

using shortest::Ends;
using shortest::ShortestSearch;

// Every start with one hole empty, towards one peg in any hole.
template <int Rows>
Ends EveryProblem()
{
    using Shape = Geometry<Rows>;
    Ends ends{{}, Shape::Full, true};
    for (int hole = 1; hole <= Shape::Holes; ++hole) ends.Starts.push_back(Shape::Full & ~Shape::Bit(hole));
    return ends;
}

} // namespace

template <int Rows>
Shortest ShortestGame(std::uint64_t start, int finish, MemoryBudget& budget, Progress& progress, std::string task)
{
    return ShortestSearch<Rows>(Ends{{start}, std::uint64_t{1} << finish, false}, budget, progress, std::move(task)).Run();
}

template <int Rows>
Shortest ShortestOverAll(MemoryBudget& budget, Progress& progress, std::string task)
{
    return ShortestSearch<Rows>(EveryProblem<Rows>(), budget, progress, std::move(task)).Run();
}

template <int Rows>
ShortestProblems ShortestOfEveryProblem(MemoryBudget& budget, Progress& progress, std::string task)
{
    return ShortestSearch<Rows>(EveryProblem<Rows>(), budget, progress, std::move(task)).RunAndCollect();
}

template Shortest ShortestGame<4>(std::uint64_t, int, MemoryBudget&, Progress&, std::string);
template Shortest ShortestGame<5>(std::uint64_t, int, MemoryBudget&, Progress&, std::string);
template Shortest ShortestGame<6>(std::uint64_t, int, MemoryBudget&, Progress&, std::string);
template Shortest ShortestGame<7>(std::uint64_t, int, MemoryBudget&, Progress&, std::string);
template Shortest ShortestGame<8>(std::uint64_t, int, MemoryBudget&, Progress&, std::string);
template Shortest ShortestGame<9>(std::uint64_t, int, MemoryBudget&, Progress&, std::string);
template Shortest ShortestGame<10>(std::uint64_t, int, MemoryBudget&, Progress&, std::string);
template Shortest ShortestOverAll<4>(MemoryBudget&, Progress&, std::string);
template Shortest ShortestOverAll<5>(MemoryBudget&, Progress&, std::string);
template Shortest ShortestOverAll<6>(MemoryBudget&, Progress&, std::string);
template Shortest ShortestOverAll<7>(MemoryBudget&, Progress&, std::string);
template Shortest ShortestOverAll<8>(MemoryBudget&, Progress&, std::string);
template Shortest ShortestOverAll<9>(MemoryBudget&, Progress&, std::string);
template Shortest ShortestOverAll<10>(MemoryBudget&, Progress&, std::string);
template ShortestProblems ShortestOfEveryProblem<4>(MemoryBudget&, Progress&, std::string);
template ShortestProblems ShortestOfEveryProblem<5>(MemoryBudget&, Progress&, std::string);
template ShortestProblems ShortestOfEveryProblem<6>(MemoryBudget&, Progress&, std::string);
template ShortestProblems ShortestOfEveryProblem<7>(MemoryBudget&, Progress&, std::string);
template ShortestProblems ShortestOfEveryProblem<8>(MemoryBudget&, Progress&, std::string);
template ShortestProblems ShortestOfEveryProblem<9>(MemoryBudget&, Progress&, std::string);
template ShortestProblems ShortestOfEveryProblem<10>(MemoryBudget&, Progress&, std::string);

} // namespace pegmoor
