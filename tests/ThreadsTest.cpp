// Work on threads where the system refuses new threads: it goes on with the
// threads there are. A process near its memory limit is refused a thread's
// stack; the program once ended there ("terminate called"). And tables the
// system refuses their memory: the budget gets back what it lent them.
// And the sorts and merges that split large vectors into pieces for the
// threads.

#include "Budget.h"
#include "Heap.h"
#include "LargeArray.h"
#include "PositionSketch.h"
#include "PositionTable.h"
#include "SharedSeen.h"
#include "ShortestTools.h"
#include "Sweep.h"
#include "Threads.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <new>
#include <random>
#include <stdexcept>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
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

// The sorts and merges of large vectors work in pieces (of a million
// entries; a few here, so that small vectors have many): every entry must
// come out once and in order wherever the pieces fall, among ties too. An
// entry here is a key and where it was, ordered by the key alone.
TEST(Pieces, MergesAndSortsKeepEveryEntryInOrder)
{
    using Entry = std::pair<int, int>;
    const auto byKey = [](const Entry& a, const Entry& b) { return a.first < b.first; };
    std::mt19937 random(20270102);
    struct Case {
        std::vector<std::size_t> sizes; // of the runs
        int keys;                       // how many keys, so how many ties
        std::size_t threads;
    };
    const std::vector<Case> cases{
        {{40, 35}, 5, 2},          {{1, 100}, 3, 3},           {{100, 1}, 3, 3},        {{0, 17, 0, 9}, 4, 2},
        {{23, 19, 31}, 1000, 4},   {{64, 64, 64, 64, 64}, 2, 3}, {{7}, 10, 2},           {{50, 0}, 6, 1},
        {{13, 29, 3, 41, 8, 17, 22}, 9, 5}, {{0, 0, 0}, 1, 3},
    };
    for (const Case& test : cases) {
        std::vector<Entry> entries;
        std::vector<std::size_t> runs{0};
        for (const std::size_t size : test.sizes) {
            const auto begin = entries.size();
            for (std::size_t at = 0; at < size; ++at) entries.emplace_back(static_cast<int>(random() % static_cast<unsigned>(test.keys)), static_cast<int>(entries.size()));
            std::sort(entries.begin() + static_cast<std::ptrdiff_t>(begin), entries.end());
            runs.push_back(entries.size());
        }
        std::vector<Entry> expected = entries;
        std::sort(expected.begin(), expected.end());

        std::vector<Entry> merged = entries;
        pegmoor::shortest::MergeRuns<5>(merged, runs, byKey, test.threads);
        EXPECT_TRUE(std::is_sorted(merged.begin(), merged.end(), byKey));
        std::sort(merged.begin(), merged.end());
        EXPECT_EQ(merged, expected) << test.sizes.size() << " runs, " << test.keys << " keys";

        std::vector<Entry> sorted = entries;
        std::shuffle(sorted.begin(), sorted.end(), random);
        pegmoor::shortest::SortStoppable<3>(sorted.begin(), sorted.end(), std::less<Entry>{});
        EXPECT_EQ(sorted, expected) << test.sizes.size() << " runs, " << test.keys << " keys";
    }
}

// The sort by digits of 11 bits against std::sort: boards as sparse as late
// in a game, keys alike in every digit but one (the highest bit, the lowest,
// the middle of a digit), few keys, and every bit at random; sizes on both
// sides of where it leaves the work to std::sort; 64 and 128 bits.
template <typename Mask>
void ExpectSortedAsStdSort(std::mt19937_64& random)
{
    constexpr int Bits = static_cast<int>(sizeof(Mask)) * 8;
    const auto wide = [&] { return static_cast<Mask>(static_cast<Mask>(random()) << 64 % Bits ^ static_cast<Mask>(random())); };
    const std::vector<std::pair<std::string, std::function<Mask()>>> kinds{
        {"sparse boards", [&] {
             Mask board = 0;
             for (int hole = 1; hole <= 55; ++hole)
                 if (random() % 6 == 0) board |= Mask{1} << hole;
             return board;
         }},
        {"the highest bit", [&] { return static_cast<Mask>(Mask{random() % 2} << (Bits - 1) | Mask{12345}); }},
        {"the lowest bit", [&] { return static_cast<Mask>(Mask{random() % 2} | Mask{1} << (Bits - 2)); }},
        {"a middle bit", [&] { return static_cast<Mask>(Mask{random() % 2} << 27 | Mask{7} << 40); }},
        {"few keys", [&] { return static_cast<Mask>(Mask{random() % 5} * 0x0123456789ABCDEFULL); }},
        {"every bit", wide},
    };
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{4095}, std::size_t{4096}, std::size_t{70001}})
        for (const auto& [kind, make] : kinds) {
            std::vector<Mask> values(size);
            for (Mask& value : values) value = make();
            std::vector<Mask> expected = values;
            std::sort(expected.begin(), expected.end());
            std::vector<Mask> scratch(size);
            pegmoor::shortest::SortByDigits(values.data(), values.size(), scratch.data());
            EXPECT_TRUE(values == expected) << Bits << " bits, " << size << " of " << kind;
        }
}

TEST(Pieces, SortByDigitsAsStdSort)
{
    std::mt19937_64 random(20270103);
    ExpectSortedAsStdSort<std::uint64_t>(random);
    ExpectSortedAsStdSort<pegmoor::Wide>(random);
}

// The large blocks of a search's levels are mapped on their own. They must
// be counted against the memory limit as the program's other allocations
// are (they once were not, and a limit of 2 GB let a search hold 3.5),
// refused past it, and given back to the system as soon as they are freed.
// In a child, for the count and the limit are the process's own.
TEST(Pieces, HugeBlocksAreCountedAndGivenBack)
{
    using pegmoor::heap::Held;
    using Positions = std::vector<std::uint64_t, pegmoor::HugePages<std::uint64_t>>;
    constexpr std::size_t MiB = std::size_t{1} << 20;
    const auto resident = [] {
        std::ifstream statm("/proc/self/statm");
        std::uint64_t size = 0, pages = 0;
        statm >> size >> pages;
        return pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
    };
    // Each check's number is the child's status when it fails.
    const std::vector<std::pair<int, std::function<bool()>>> checks{
        {10, [&] { // below 4 MiB, from operator new (which this test does not count)
             Positions small(3 * MiB / 8, 1);
             return Held() == 0 && small.back() == 1;
         }},
        {11, [&] { // a whole number of 2 MiB pages, aligned to them, each byte usable
             Positions large(5 * MiB / 8 + 1, 7);
             const bool counted = Held() == 6 * MiB;
             const bool aligned = reinterpret_cast<std::uintptr_t>(large.data()) % (2 * MiB) == 0;
             return counted && aligned && large.front() == 7 && large.back() == 7;
         }},
        {12, [&] { return Held() == 0; }},
        {13, [&] { // grown a push at a time past the threshold: the values kept, one block counted
             Positions grown;
             for (std::uint64_t i = 0; i < 3 * MiB; ++i) grown.push_back(i);
             bool same = true;
             for (std::uint64_t i = 0; i < grown.size(); ++i) same = same && grown[i] == i;
             return same && Held() == (grown.capacity() * 8 + 2 * MiB - 1) / (2 * MiB) * (2 * MiB);
         }},
        {14, [&] { // the pages go back when the block is freed
             Positions big(48 * MiB / 8, 1);
             const std::uint64_t with = resident();
             Positions().swap(big);
             return Held() == 0 && with >= resident() + 40 * MiB;
         }},
        {15, [&] { // refused past the limit, and nothing left counted
             try {
                 Positions tooLarge(80 * MiB / 8);
                 return false;
             } catch (const std::bad_alloc&) {
                 return Held() == 0 && pegmoor::heap::Needed() >= 80 * MiB;
             }
         }},
        {16, [&] {
             auto array = pegmoor::MakeHugeArray<std::uint64_t>(5 * MiB / 8);
             array[5 * MiB / 8 - 1] = 3;
             const bool counted = Held() == 6 * MiB;
             array.reset();
             return counted && Held() == 0;
         }},
    };
    const pid_t child = fork();
    if (child == 0) {
        pegmoor::heap::SetCounted();
        pegmoor::heap::SetLimit(64 * MiB);
        for (const auto& [status, check] : checks)
            if (!check()) _exit(status);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the check of that number failed";
}

} // namespace
