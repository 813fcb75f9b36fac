// The boards beyond 15 holes: every analysis of one start of 28 holes (7
// rows), which goes through every position it reaches, and the searches of
// 36 to 55 holes, which cannot.

#include "Analysis.h"
#include "Budget.h"
#include "Exhaustive.h"
#include "Shortest.h"
#include "Solve.h"
#include "Stop.h"
#include "ThreadRanks.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <vector>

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
// On 66 and 78 holes, on masks of 128 bits: every start can end with one peg.
BENCHMARK(BM_SolveEveryStart<11>)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_SolveEveryStart<12>)->Unit(benchmark::kSecond)->Iterations(1);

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

// G. Bell's 45-hole problem: hole 43 empty to a last peg in hole 9, 16
// moves: the guide's passes, two levels back and the search of 15 moves
// that proves it.
void BM_Shortest9From43To9(benchmark::State& state)
{
    for (auto _ : state) {
        MemoryBudget budget(std::uint64_t{8} << 30);
        const Shortest result = ShortestGame<9>(StartOf<9>(43), 9, budget);
        state.counters["moves"] = result.Moves;
    }
}
BENCHMARK(BM_Shortest9From43To9)->Unit(benchmark::kSecond)->Iterations(1);

// The same problem in a budget of so many MiB: in the smaller ones the
// record of the search forwards fills, forgets its deepest positions and
// does again some of what it had done.
void BM_Shortest8From9To9InLittleMemory(benchmark::State& state)
{
    for (auto _ : state) {
        MemoryBudget budget(static_cast<std::uint64_t>(state.range(0)) << 20);
        const Shortest result = ShortestGame<8>(StartOf<8>(9), 9, budget);
        state.counters["moves"] = result.Moves;
    }
}
BENCHMARK(BM_Shortest8From9To9InLittleMemory)->Arg(8)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kSecond)->Iterations(1);

// The search spread over so many ranks, played by threads of this process
// (each with a budget of its own and threads for every core): what the
// exchanges and the division cost against one process. 36 holes from hole
// 14 to hole 14, 15 moves: the limit of 14 has no game, the one of 15 has;
// and Bell's 45-hole problem, whose limits have none.
template <int Rows>
void ShortestSpread(benchmark::State& state, int hole, int finish)
{
    for (auto _ : state) {
        thread_ranks::ThreadRanks job(static_cast<int>(state.range(0)));
        const std::vector<Shortest> results = job.Run([&](Exchange& exchange) {
            MemoryBudget budget(std::uint64_t{4} << 30);
            return ShortestGame<Rows>(StartOf<Rows>(hole), finish, budget, Silent(), {}, exchange);
        });
        state.counters["moves"] = results.front().Moves;
    }
}
void BM_ShortestSpread8From14To14(benchmark::State& state)
{
    ShortestSpread<8>(state, 14, 14);
}
BENCHMARK(BM_ShortestSpread8From14To14)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kSecond)->Iterations(1);
void BM_ShortestSpread9From43To9(benchmark::State& state)
{
    ShortestSpread<9>(state, 43, 9);
}
BENCHMARK(BM_ShortestSpread9From43To9)->Arg(1)->Arg(2)->Unit(benchmark::kSecond)->Iterations(1);

// The fewest moves over every problem of 36 holes, 13, in one search from
// every start towards every finish.
void BM_ShortestOverAll8(benchmark::State& state)
{
    for (auto _ : state) {
        MemoryBudget budget(std::uint64_t{12} << 30);
        const Shortest result = ShortestOverAll<8>(budget);
        state.counters["moves"] = result.Moves;
    }
}
BENCHMARK(BM_ShortestOverAll8)->Unit(benchmark::kSecond)->Iterations(1);

// Every problem that takes the fewest moves: the proof, then a search of
// that many moves from each kind of start. On 28 holes 12 moves and 114
// problems, on 36 holes 13 moves and 132 problems.
template <int Rows>
void BM_ShortestOfEveryProblem(benchmark::State& state)
{
    for (auto _ : state) {
        MemoryBudget budget(std::uint64_t{8} << 30);
        const ShortestProblems result = ShortestOfEveryProblem<Rows>(budget);
        state.counters["moves"] = result.Fewest.Moves;
        state.counters["rows"] = static_cast<double>(result.Problems.size());
    }
}
BENCHMARK(BM_ShortestOfEveryProblem<7>)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_ShortestOfEveryProblem<8>)->Unit(benchmark::kSecond)->Iterations(1);

// The frontier: what ten minutes and 8 GB prove of Bell's 45-hole problem,
// hole 43 empty to a last peg in hole 9 (16 moves published). Stopped by a
// timer; the counters give the bounds reached. Only with
// PEGMOOR_BENCH_FRONTIER=1 in the environment: it takes its ten minutes.
void BM_Frontier9From43To9(benchmark::State& state)
{
    for (auto _ : state) {
        MemoryBudget budget(std::uint64_t{8} << 30);
        std::jthread timer([](std::stop_token stopping) {
            for (int second = 0; second < 600 && !stopping.stop_requested(); ++second)
                std::this_thread::sleep_for(std::chrono::seconds(1));
            if (!stopping.stop_requested()) stop::Ask(SIGINT);
        });
        const Shortest result = ShortestGame<9>(StartOf<9>(43), 9, budget);
        timer.request_stop();
        timer.join();
        stop::Clear();
        state.counters["at_least"] = result.AtLeast;
        state.counters["at_most"] = result.Best;
    }
}
const bool frontier = [] {
    const char* wanted = std::getenv("PEGMOOR_BENCH_FRONTIER");
    if (wanted != nullptr && std::string_view(wanted) == "1")
        benchmark::RegisterBenchmark("Frontier/9rows/43to9", BM_Frontier9From43To9)->Unit(benchmark::kSecond)->Iterations(1);
    return true;
}();

} // namespace
