// The fewest-moves search spread over ranks: ranks played by threads of the
// test, each storing its share, must answer what one process answers.

#include "Checkpoint.h"
#include "Exchange.h"
#include "Geometry.h"
#include "Shortest.h"
#include "ShortestRuns.h"
#include "ThreadRanks.h"
#include "Stop.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using shortest_runs::ExpectTheSame;
using shortest_runs::StopAfter;
using thread_ranks::ThreadRanks;

constexpr std::uint64_t Plenty = std::uint64_t{1} << 30;


template <int Rows>
pegmoor::Shortest Between(int hole, int finish, pegmoor::Exchange& exchange, std::uint64_t memory = Plenty,
                          pegmoor::Progress& progress = pegmoor::Silent(), pegmoor::Checkpoint* keep = nullptr)
{
    pegmoor::MemoryBudget budget(memory);
    using Shape = pegmoor::Geometry<Rows>;
    return pegmoor::ShortestGame<Rows>(Shape::Full & ~Shape::Bit(hole), finish, budget, progress, {}, exchange, keep);
}

// Problems of a board, one process against `ranks` ranks: with `every`, from
// every start to every finish, else to a corner and back to the start's hole.
template <int Rows>
void ProblemsAsOneProcess(bool every, int ranks)
{
    using Shape = pegmoor::Geometry<Rows>;
    for (int hole = 1; hole <= Shape::Holes; ++hole)
        for (int finish = 1; finish <= Shape::Holes; ++finish) {
            if (!every && finish != 1 && finish != hole) continue;
            SCOPED_TRACE(std::to_string(Rows) + " rows, " + std::to_string(hole) + " to " + std::to_string(finish));
            const pegmoor::Shortest alone = Between<Rows>(hole, finish, pegmoor::Alone());
            ThreadRanks job(ranks);
            for (const pegmoor::Shortest& spread :
                 job.Run([&](pegmoor::Exchange& exchange) { return Between<Rows>(hole, finish, exchange); }))
                ExpectTheSame(spread, alone);
        }
}

TEST(Spread, EveryProblemOfFiveRowsAndSomeOfSixAsOneProcess)
{
    ProblemsAsOneProcess<5>(true, 3);
    ProblemsAsOneProcess<6>(false, 2);
}

// The proof over every problem, then the listing of every problem that
// takes the fewest moves: the ranks take the kinds of start in turn, and the
// list they put together is the list of one process, in its order.
TEST(Spread, OverEveryProblemAsOneProcess)
{
    const auto overAll = [](pegmoor::Exchange& exchange) {
        pegmoor::MemoryBudget budget(Plenty);
        return pegmoor::ShortestOfEveryProblem<6>(budget, pegmoor::Silent(), {}, exchange);
    };
    const pegmoor::ShortestProblems alone = overAll(pegmoor::Alone());
    ASSERT_EQ(alone.Fewest.What, pegmoor::Shortest::Kind::Found);
    ASSERT_FALSE(alone.Problems.empty());
    for (const int ranks : {2, 3}) {
        SCOPED_TRACE(std::to_string(ranks) + " ranks");
        ThreadRanks job(ranks);
        for (const pegmoor::ShortestProblems& spread : job.Run(overAll)) {
            ExpectTheSame(spread.Fewest, alone.Fewest);
            ASSERT_EQ(spread.Problems.size(), alone.Problems.size());
            for (std::size_t at = 0; at < alone.Problems.size(); ++at) {
                EXPECT_EQ(spread.Problems[at].Start, alone.Problems[at].Start) << at;
                EXPECT_EQ(spread.Problems[at].Finish, alone.Problems[at].Finish) << at;
                EXPECT_EQ(spread.Problems[at].Line, alone.Problems[at].Line) << at;
            }
        }
    }
}

// Holds this thread, and the threads it starts, to two of its cores while
// it lives. The threads of a search run ahead of the task where a game is
// found, and hold the more memory the more of them there are: a memory
// limit of a test means the same on every machine on two.
class TwoCores {
public:
    TwoCores()
    {
        sched_getaffinity(0, sizeof was_, &was_);
        cpu_set_t two;
        CPU_ZERO(&two);
        for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE && kept < 2; ++cpu)
            if (CPU_ISSET(cpu, &was_)) {
                CPU_SET(cpu, &two);
                ++kept;
            }
        sched_setaffinity(0, sizeof two, &two);
    }
    ~TwoCores() { sched_setaffinity(0, sizeof was_, &was_); }
    TwoCores(const TwoCores&) = delete;
    TwoCores& operator=(const TwoCores&) = delete;

private:
    cpu_set_t was_;
};

// With little memory the guide finds nothing and the search forwards finds
// the game: each rank meets its own share of the levels, and the game that
// comes first on any rank must be the one a process on its own finds.
TEST(Spread, TheSearchForwardsPicksTheGameOneProcessFinds)
{
    const TwoCores two;
    const pegmoor::Shortest alone = Between<8>(9, 9, pegmoor::Alone(), 100 << 20);
    ASSERT_EQ(alone.What, pegmoor::Shortest::Kind::Found);
    ThreadRanks job(2);
    for (const pegmoor::Shortest& spread :
         job.Run([](pegmoor::Exchange& exchange) { return Between<8>(9, 9, exchange, 100 << 20); }))
        ExpectTheSame(spread, alone);
}


// A job stopped after 1, 2, 4... reports, each time going on from what its
// ranks kept, until it ends: the answer one process gives straight through.
// The ranks agree on the last step all of them kept; some of the stops fall
// within a limit's search forwards, which goes on from its last move kept.
TEST(Spread, AJobStoppedAndResumedAnswersAsOneProcess)
{
    std::atomic<int> midway{0};
    for (const auto& [hole, finish] : std::vector<std::pair<int, int>>{{1, 1}, {9, 9}}) {
        SCOPED_TRACE(std::to_string(hole) + " to " + std::to_string(finish));
        const pegmoor::Shortest alone = Between<6>(hole, finish, pegmoor::Alone());
        std::string name = (std::filesystem::temp_directory_path() / "pegmoor-spread-XXXXXX").string();
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        std::vector<pegmoor::Shortest> answers;
        std::atomic<int> resumed{0};
        for (int after = 1;; after *= 2) {
            StopAfter stop(after);
            ThreadRanks job(3);
            answers = job.Run([&](pegmoor::Exchange& exchange) {
                pegmoor::Checkpoint keep(name, "test", exchange.Rank(), exchange.Ranks());
                keep.OnResume([&](std::string_view, const pegmoor::CheckpointState& state) {
                    ++resumed;
                    if (state.Sweep.Limit != 0) ++midway;
                });
                EXPECT_EQ(keep.Refusal(), "");
                return Between<6>(hole, finish, exchange, Plenty, stop, &keep);
            });
            pegmoor::stop::Clear();
            if (answers.front().What != pegmoor::Shortest::Kind::Stopped) break;
            ASSERT_LT(after, 1 << 20);
        }
        for (const pegmoor::Shortest& spread : answers) ExpectTheSame(spread, alone);
        EXPECT_GT(resumed.load(), 0);
        std::filesystem::remove_all(name);
    }
    EXPECT_GT(midway.load(), 0);
}

} // namespace
