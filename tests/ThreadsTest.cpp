// Work on threads where the system refuses new threads: it goes on with the
// threads there are. A process near its memory limit is refused a thread's
// stack; the program once ended there ("terminate called"). And tables the
// system refuses their memory: the budget gets back what it lent them.

#include "Budget.h"
#include "PositionSketch.h"
#include "PositionTable.h"
#include "SharedSeen.h"
#include "Sweep.h"
#include "Threads.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <stdexcept>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The bytes of address space this process holds now.
rlim_t AddressSpace()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0) return static_cast<rlim_t>(std::stoull(line.substr(7))) * 1024;
    return 0;
}

// Runs `body` in a child whose address space may grow by 1 MiB only, far
// less than a thread's stack; the child's exit status (0 when `body` is
// true, 1 when false, 2 when it threw, a signal's 128 + number).
template <typename Body>
int InAChildWithNoRoomForThreads(Body&& body)
{
    const pid_t child = fork();
    if (child == 0) {
        const rlim_t held = AddressSpace();
        const rlimit cap{held + (rlim_t{1} << 20), held + (rlim_t{1} << 20)};
        if (held == 0 || setrlimit(RLIMIT_AS, &cap) != 0) _exit(3);
        int status = 2;
        try {
            status = body() ? 0 : 1;
        } catch (...) {
        }
        _exit(status);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool Sanitized = true; // their shadow memory needs the address space uncapped
#else
constexpr bool Sanitized = false;
#endif

TEST(Threads, WorkGoesOnWhenTheSystemGivesNoThread)
{
    if (Sanitized) GTEST_SKIP() << "the sanitizers need the address space uncapped";
    // The capped child is refused a thread, so that the rest means something.
    EXPECT_EQ(InAChildWithNoRoomForThreads([] {
                  std::vector<std::jthread> started;
                  return !pegmoor::TryStartThread(started, [] {}) && started.empty();
              }),
              0);
    // Every chunk of a sweep runs once, on the thread there is.
    EXPECT_EQ(InAChildWithNoRoomForThreads([] {
                  pegmoor::sweep::SetWorkers(8);
                  std::vector<std::atomic<int>> ran(64);
                  pegmoor::sweep::RunChunks(ran.size(), [&](unsigned, std::size_t chunk) { ++ran[chunk]; });
                  for (const std::atomic<int>& times : ran)
                      if (times.load() != 1) return false;
                  return true;
              }),
              0);
}

// A report that throws while a helper still works, as one does when a stop
// is asked for (the program once ended there, the helper never joined): the
// helper is stopped and waited for, and no report is made after it.
TEST(Threads, AReportThatThrowsStopsTheWorkItWaitsFor)
{
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    std::atomic<bool> stop{false};
    std::thread helper([&] {
        while (!stop.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const std::lock_guard hold(lock);
        done = true;
        finished.notify_one();
    });
    int reports = 0;
    int failures = 0;
    {
        std::unique_lock hold(lock);
        pegmoor::WaitReporting(
            hold, finished, [&] { return done; }, std::chrono::milliseconds(5),
            [&] {
                if (++reports == 3) throw std::runtime_error("a stop was asked for");
            },
            [&](const std::exception_ptr& thrown) {
                ++failures;
                EXPECT_THROW(std::rethrow_exception(thrown), std::runtime_error);
                stop.store(true);
            });
    }
    helper.join();
    EXPECT_EQ(reports, 3);
    EXPECT_EQ(failures, 1);
}

// A search that the system refuses a table goes on with less (a record that
// stops growing, a sketch that holds nothing), so the bytes its budget had
// counted for the table must come back: else the rest of the search runs
// within a budget smaller by a table it never had.
TEST(Refused, ATableTheSystemRefusesGivesItsBudgetBack)
{
    if (Sanitized) GTEST_SKIP() << "the sanitizers need the address space uncapped";
    EXPECT_EQ(InAChildWithNoRoomForThreads([] {
                  pegmoor::MemoryBudget budget(std::uint64_t{1} << 40);
                  constexpr std::uint64_t Large = std::uint64_t{1} << 27; // gigabytes of slots
                  int refused = 0;
                  const auto refusedAndGivenBack = [&](auto&& make) {
                      try {
                          make();
                      } catch (const std::bad_alloc&) {
                          ++refused;
                      }
                      return budget.Used() == 0;
                  };
                  bool back = refusedAndGivenBack([&] { pegmoor::SharedSeen<> seen(budget, Large); });
                  back = refusedAndGivenBack([&] { pegmoor::PositionTable<std::uint64_t> table(budget, Large); }) && back;
                  back = refusedAndGivenBack([&] {
                      pegmoor::PositionSketch sketch(budget);
                      sketch.Reset(Large);
                  }) && back;
                  return back && refused == 3;
              }),
              0);
}

} // namespace
