#include "Shortest.h"

#include "ShortestBack.h"
#include "ShortestBreadth.h"
#include "ShortestDepth.h"
#include "ShortestGuide.h"
#include "ShortestKeep.h"
#include "ShortestListing.h"
#include "ShortestRun.h"
#include "ShortestSearch.h"
#include "ShortestSlack.h"
#include "ShortestSpread.h"

namespace pegmoor {

namespace {

using shortest::Ends;
using shortest::ShortestSearch;

// Every start with one hole empty, towards one peg in any hole.
template <int Rows>
Ends<typename Geometry<Rows>::Wider> EveryProblem()
{
    using Shape = Geometry<Rows>;
    Ends<typename Shape::Wider> ends{{}, Shape::Full, true};
    for (int hole = 1; hole <= Shape::Holes; ++hole) ends.Starts.push_back(Shape::Full & ~Shape::Bit(hole));
    return ends;
}

} // namespace

template <int Rows>
Shortest ShortestGame(typename Geometry<Rows>::Wider start, int finish, MemoryBudget& budget, Progress& progress, std::string task,
                      Exchange& exchange, Checkpoint* keep)
{
    using Word = typename Geometry<Rows>::Wider;
    return ShortestSearch<Rows>(Ends<Word>{{start}, Word{1} << finish, false}, budget, progress, std::move(task), exchange, keep).Run();
}

template <int Rows>
Shortest ShortestBySpareMove(typename Geometry<Rows>::Wider start, int finish, MemoryBudget& budget, int mostMerged, Progress& progress,
                             Checkpoint* keep, double batchMade)
{
    using Word = typename Geometry<Rows>::Wider;
    return ShortestSearch<Rows>(Ends<Word>{{start}, Word{1} << finish, false}, budget, progress, {}, CurrentExchange(), keep).SpareMoveOnly(mostMerged, batchMade);
}

template <int Rows>
Shortest ShortestOverAll(MemoryBudget& budget, Progress& progress, std::string task, Exchange& exchange, Checkpoint* keep)
{
    return ShortestSearch<Rows>(EveryProblem<Rows>(), budget, progress, std::move(task), exchange, keep).Run();
}

template <int Rows>
ShortestProblems ShortestOfEveryProblem(MemoryBudget& budget, Progress& progress, std::string task, Exchange& exchange, Checkpoint* keep)
{
    return ShortestSearch<Rows>(EveryProblem<Rows>(), budget, progress, std::move(task), exchange, keep).RunAndCollect();
}

template Shortest ShortestBySpareMove<5>(Geometry<5>::Wider, int, MemoryBudget&, int, Progress&, Checkpoint*, double);
template Shortest ShortestBySpareMove<6>(Geometry<6>::Wider, int, MemoryBudget&, int, Progress&, Checkpoint*, double);
template Shortest ShortestBySpareMove<7>(Geometry<7>::Wider, int, MemoryBudget&, int, Progress&, Checkpoint*, double);
template Shortest ShortestGame<4>(Geometry<4>::Wider, int, MemoryBudget&, Progress&, std::string, Exchange&, Checkpoint*);
template Shortest ShortestGame<5>(Geometry<5>::Wider, int, MemoryBudget&, Progress&, std::string, Exchange&, Checkpoint*);
template Shortest ShortestGame<6>(Geometry<6>::Wider, int, MemoryBudget&, Progress&, std::string, Exchange&, Checkpoint*);
template Shortest ShortestGame<7>(Geometry<7>::Wider, int, MemoryBudget&, Progress&, std::string, Exchange&, Checkpoint*);
template Shortest ShortestGame<8>(Geometry<8>::Wider, int, MemoryBudget&, Progress&, std::string, Exchange&, Checkpoint*);
template Shortest ShortestGame<9>(Geometry<9>::Wider, int, MemoryBudget&, Progress&, std::string, Exchange&, Checkpoint*);
template Shortest ShortestGame<10>(Geometry<10>::Wider, int, MemoryBudget&, Progress&, std::string, Exchange&, Checkpoint*);
template Shortest ShortestGame<11>(Geometry<11>::Wider, int, MemoryBudget&, Progress&, std::string, Exchange&, Checkpoint*);
template Shortest ShortestGame<12>(Geometry<12>::Wider, int, MemoryBudget&, Progress&, std::string, Exchange&, Checkpoint*);
template Shortest ShortestOverAll<4>(MemoryBudget&, Progress&, std::string, Exchange&, Checkpoint*);
template Shortest ShortestOverAll<5>(MemoryBudget&, Progress&, std::string, Exchange&, Checkpoint*);
template Shortest ShortestOverAll<6>(MemoryBudget&, Progress&, std::string, Exchange&, Checkpoint*);
template Shortest ShortestOverAll<7>(MemoryBudget&, Progress&, std::string, Exchange&, Checkpoint*);
template Shortest ShortestOverAll<8>(MemoryBudget&, Progress&, std::string, Exchange&, Checkpoint*);
template Shortest ShortestOverAll<9>(MemoryBudget&, Progress&, std::string, Exchange&, Checkpoint*);
template Shortest ShortestOverAll<10>(MemoryBudget&, Progress&, std::string, Exchange&, Checkpoint*);
template Shortest ShortestOverAll<11>(MemoryBudget&, Progress&, std::string, Exchange&, Checkpoint*);
template Shortest ShortestOverAll<12>(MemoryBudget&, Progress&, std::string, Exchange&, Checkpoint*);
template ShortestProblems ShortestOfEveryProblem<4>(MemoryBudget&, Progress&, std::string, Exchange&, Checkpoint*);
template ShortestProblems ShortestOfEveryProblem<5>(MemoryBudget&, Progress&, std::string, Exchange&, Checkpoint*);
template ShortestProblems ShortestOfEveryProblem<6>(MemoryBudget&, Progress&, std::string, Exchange&, Checkpoint*);
template ShortestProblems ShortestOfEveryProblem<7>(MemoryBudget&, Progress&, std::string, Exchange&, Checkpoint*);
template ShortestProblems ShortestOfEveryProblem<8>(MemoryBudget&, Progress&, std::string, Exchange&, Checkpoint*);
template ShortestProblems ShortestOfEveryProblem<9>(MemoryBudget&, Progress&, std::string, Exchange&, Checkpoint*);
template ShortestProblems ShortestOfEveryProblem<10>(MemoryBudget&, Progress&, std::string, Exchange&, Checkpoint*);
template ShortestProblems ShortestOfEveryProblem<11>(MemoryBudget&, Progress&, std::string, Exchange&, Checkpoint*);
template ShortestProblems ShortestOfEveryProblem<12>(MemoryBudget&, Progress&, std::string, Exchange&, Checkpoint*);

} // namespace pegmoor
