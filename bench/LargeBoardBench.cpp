// The boards beyond 15 holes: every analysis of one start of 28 holes (7
// rows), which goes through every position it reaches, and the searches of
// 36 to 55 holes, which cannot.

#include "Analysis.h"
#include "Budget.h"
#include "Exhaustive.h"
#include "Shortest.h"
#include "Solve.h"

#include <benchmark/benchmark.h>

namespace {

using namespace pegmoor;

// The result lines of a start: the breadth-first search with its paths.
void BM_Lines7(benchmark::State& state)
{
    for (auto _ : state) {
        const auto lines = FinishedLines<7>(StartOf<7>(static_cast<int>(state.range(0))));
        benchmark::DoNotOptimize(lines.data());
        state.counters["lines"] = static_cast<double>(lines.size());
    }
}
BENCHMARK(BM_Lines7)->Arg(1)->Arg(13)->Unit(benchmark::kSecond)->Iterations(1);

// The row of --stats of a start: the census with the game counts, and the queue walk.
void BM_Stats7(benchmark::State& state)
{
    for (auto _ : state) {
        const StartFigures figures = FiguresOf<7>(static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(figures.Figures.Expanded);
        state.counters["reached"] = static_cast<double>(figures.Figures.Expanded);
    }
}
BENCHMARK(BM_Stats7)->Arg(1)->Arg(13)->Unit(benchmark::kSecond)->Iterations(1);

void BM_Hint7(benchmark::State& state)
{
    for (auto _ : state) {
        const auto rows = Hint<7>(StartOf<7>(static_cast<int>(state.range(0))));
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_Hint7)->Arg(1)->Arg(13)->Unit(benchmark::kSecond)->Iterations(1);

// Hole 23 holds the board's shortest solution: 12 moves, to hole 14.
void BM_Fewest7(benchmark::State& state)
{
    for (auto _ : state) {
        const auto finishes = FewestMoves<7>(StartOf<7>(static_cast<int>(state.range(0))));
        benchmark::DoNotOptimize(finishes.data());
    }
}
BENCHMARK(BM_Fewest7)->Arg(1)->Arg(23)->Unit(benchmark::kSecond)->Iterations(1);

// A solution from every start of a large board that the classes allow, one after the other.
template <int Rows>
void BM_SolveEveryStart(benchmark::State& state)
{
    for (auto _ : state) {
        int solved = 0;
        for (int hole = 1; hole <= Geometry<Rows>::Holes; ++hole) {
            MemoryBudget budget(std::uint64_t{1} << 32);
            solved += SolvePosition<Rows>(StartOf<Rows>(hole), std::nullopt, budget).What == Solution::Kind::Found ? 1 : 0;
        }
        state.counters["solved"] = solved;
    }
}
BENCHMARK(BM_SolveEveryStart<8>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolveEveryStart<9>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolveEveryStart<10>)->Unit(benchmark::kMillisecond);

// The shortest solution of a 36-hole problem: hole 9 empty to a last peg in
// hole 9, 13 moves (G. Bell's figure). Memory: see the "held" counter, and
// /usr/bin/time -v for the peak.
void BM_Shortest8From9To9(benchmark::State& state)
{
    for (auto _ : state) {
        MemoryBudget budget(std::uint64_t{8} << 30);
        const Shortest result = ShortestGame<8>(StartOf<8>(9), 9, budget);
        state.counters["moves"] = result.Moves;
    }
}
BENCHMARK(BM_Shortest8From9To9)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
