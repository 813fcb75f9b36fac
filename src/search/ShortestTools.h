#pragma once

// The small things the parts of the search for the fewest moves share:
// where the games begin and end, a mask the threads share, the room of
// vectors on their way counted in the budget, work on several threads, and
// sorts and merges of large vectors that a stop asked for ends soon.

#include "Budget.h"
#include "LargeArray.h"
#include "Stop.h"
#include "Threads.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace pegmoor::shortest {

// Where the games searched for begin and end.
template <typename Mask>
struct Ends {
    std::vector<Mask> Starts;
    Mask Finishes = 0; // the holes the last peg may end in
    // Whether the starts and the finishes are each closed under the
    // symmetries of the triangle: then a position and its images are one.
    bool Symmetric = false;
};

// A mask the threads share: one of 64 bits is an atomic word; the bits of one
// of 128 are added by compare and swap.
template <typename Mask>
class Shared {
public:
    explicit Shared(Mask value) : value_(value) {}
    Mask load(std::memory_order order = std::memory_order_seq_cst) const { return value_.load(order); }
    void store(Mask value) { value_.store(value); }
    void fetch_or(Mask bits)
    {
        Mask was = value_.load(std::memory_order_relaxed);
        while (!value_.compare_exchange_weak(was, was | bits)) {}
    }

private:
    std::atomic<Mask> value_;
};

// Gives what `Bytes` holds back to the budget however its scope ends; the
// count may be an atomic that threads add to.
template <typename Count>
struct GivesBack {
    MemoryBudget& Budget;
    Count& Bytes;
    ~GivesBack() { Budget.Give(static_cast<std::uint64_t>(Bytes)); }
};

// Vectors of millions of entries on their way, whose room is counted in a
// budget as they grow: the old block and the new one while the entries are
// copied. Their room goes back however the work ends, when this goes, so it
// is made before the vectors. Threads may add to vectors of their own at once.
template <typename Entry>
class Waiting {
public:
    explicit Waiting(MemoryBudget& budget) : budget_(budget) {}
    ~Waiting() { budget_.Give(room_.load()); }
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;

    void Add(std::vector<Entry>& into, const Entry& entry)
    {
        if (into.size() == into.capacity()) {
            const std::size_t was = into.capacity();
            const std::size_t grown = std::max<std::size_t>(was * 2, 256);
            if (!budget_.Take(grown * sizeof(Entry))) throw MemoryLimitReached();
            try {
                into.reserve(grown);
            } catch (...) {
                budget_.Give(grown * sizeof(Entry));
                throw;
            }
            budget_.Give(was * sizeof(Entry));
            room_.fetch_add((grown - was) * sizeof(Entry));
        }
        into.push_back(entry);
    }

    // Empties `vector` and gives its room back.
    void Release(std::vector<Entry>& vector)
    {
        const std::size_t was = vector.capacity();
        std::vector<Entry>().swap(vector);
        budget_.Give(was * sizeof(Entry));
        room_.fetch_sub(was * sizeof(Entry));
    }

private:
    MemoryBudget& budget_;
    std::atomic<std::uint64_t> room_{0};
};

// Runs work(thread) for thread 0 .. threads - 1, on as many threads as
// the system gives, this one among them, and passes on the first
// exception any of them threw.
template <typename Work>
void OnThreads(std::size_t threads, Work&& work)
{
    std::vector<std::exception_ptr> failed(threads);
    const auto guarded = [&](std::size_t thread) {
        try {
            work(thread);
        } catch (...) {
            failed[thread] = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    std::size_t started = 1;
    while (started < threads && TryStartThread(helpers, guarded, started)) ++started;
    guarded(0);
    // The shares of the threads the system did not give, on this one.
    for (std::size_t thread = started; thread < threads; ++thread) guarded(thread);
    for (std::thread& helper : helpers) helper.join();
    for (const std::exception_ptr& failure : failed)
        if (failure) std::rethrow_exception(failure);
}

// [first, last) sorted by `less`, in place: split at the middle by
// nth_element until a piece is small, so that a stop asked for is seen
// within one pass over the piece being split.
template <std::ptrdiff_t Piece = std::ptrdiff_t{1} << 20, typename It, typename Less>
void SortStoppable(It first, It last, Less less)
{
    while (last - first > Piece) {
        stop::Check();
        const It middle = first + (last - first) / 2;
        std::nth_element(first, middle, last, less);
        SortStoppable<Piece>(first, middle, less);
        first = middle;
    }
    std::sort(first, last, less);
}

// [data, data + n) in increasing order, through `scratch` of as many: a
// stable pass for each digit of 11 bits, from the lowest, in which they
// differ (the counts of every digit taken in one pass first). Some five
// times as fast as std::sort on a few million positions (a few thousand
// or fewer go to std::sort). A stop asked for is seen between passes.
template <typename Mask>
void SortByDigits(Mask* data, std::size_t n, Mask* scratch)
{
    if (n < 4096) { // too few to pay for the counts
        std::sort(data, data + n);
        return;
    }
    constexpr int DigitBits = 11;
    constexpr std::size_t Digit = std::size_t{1} << DigitBits;
    constexpr int Digits = (static_cast<int>(sizeof(Mask)) * 8 + DigitBits - 1) / DigitBits;
    const auto digit = [](Mask value, int place) { return static_cast<std::size_t>(value >> (place * DigitBits)) & (Digit - 1); };
    std::vector<std::size_t> counts(Digits * Digit, 0);
    for (std::size_t at = 0; at < n; ++at)
        for (int place = 0; place < Digits; ++place) ++counts[static_cast<std::size_t>(place) * Digit + digit(data[at], place)];
    Mask* from = data;
    Mask* to = scratch;
    for (int place = 0; place < Digits; ++place) {
        std::size_t* const starts = counts.data() + static_cast<std::size_t>(place) * Digit;
        if (starts[digit(data[0], place)] == n) continue; // all alike here
        stop::Check();
        std::size_t sum = 0;
        for (std::size_t d = 0; d < Digit; ++d) sum += std::exchange(starts[d], sum);
        for (std::size_t at = 0; at < n; ++at) to[starts[digit(from[at], place)]++] = from[at];
        std::swap(from, to);
    }
    if (from != data) std::copy(from, from + n, data);
}

// How many of `first`'s n come before the k-th place of `first` and
// `second` (m) merged by `less`, `first`'s first where they tie.
template <typename It, typename Less>
std::size_t TakenFromFirst(It first, std::size_t n, It second, std::size_t m, std::size_t k, Less less)
{
    std::size_t low = k > m ? k - m : 0;
    std::size_t high = std::min(k, n);
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        if (!less(second[k - mid - 1], first[mid])) low = mid + 1;
        else high = mid;
    }
    return low;
}

// `positions`, sorted runs from each of `runs` to the next, merged into one
// by `less` on `threads` threads: a round merges pairs of runs into a second
// array a piece of a million at a time, each piece where it falls found by
// a binary search, so that every thread has work to the last round and a
// stop asked for is seen between pieces.
template <std::size_t Piece = std::size_t{1} << 20, typename Positions, typename Less>
void MergeRuns(Positions& positions, std::vector<std::size_t> runs, Less less, std::size_t threads)
{
    using Mask = typename Positions::value_type;
    if (runs.size() <= 2 || positions.empty()) return;
    const HugeArray<Mask> other = MakeHugeArray<Mask>(positions.size());
    Mask* from = positions.data();
    Mask* to = other.get();
    while (runs.size() > 2) {
        // A piece: its run pair (the last run alone when their count is odd) and where its output begins.
        std::vector<std::pair<std::size_t, std::size_t>> pieces;
        for (std::size_t run = 0; run + 1 < runs.size(); run += 2)
            for (std::size_t at = runs[run]; at < runs[std::min(run + 2, runs.size() - 1)]; at += Piece) pieces.emplace_back(run, at);
        std::atomic<std::size_t> next{0};
        OnThreads(std::min(threads, pieces.size()), [&](std::size_t) {
            for (std::size_t task; (task = next.fetch_add(1)) < pieces.size();) {
                stop::Check();
                const auto [run, at] = pieces[task];
                const std::size_t begin = runs[run];
                const std::size_t middle = runs[std::min(run + 1, runs.size() - 1)];
                const std::size_t end = runs[std::min(run + 2, runs.size() - 1)];
                const std::size_t k0 = at - begin;
                const std::size_t k1 = std::min(end, at + Piece) - begin;
                const std::size_t n = middle - begin;
                const std::size_t m = end - middle;
                const std::size_t i0 = TakenFromFirst(from + begin, n, from + middle, m, k0, less);
                const std::size_t i1 = TakenFromFirst(from + begin, n, from + middle, m, k1, less);
                std::merge(from + begin + i0, from + begin + i1, from + middle + (k0 - i0), from + middle + (k1 - i1), to + at, less);
            }
        });
        std::swap(from, to);
        std::vector<std::size_t> merged;
        for (std::size_t run = 0; run < runs.size(); run += 2) merged.push_back(runs[run]);
        if (merged.back() != runs.back()) merged.push_back(runs.back());
        runs.swap(merged);
    }
    if (from != positions.data()) {
        const std::size_t pieces = (positions.size() + Piece - 1) / Piece;
        std::atomic<std::size_t> next{0};
        OnThreads(std::min(threads, pieces), [&](std::size_t) {
            for (std::size_t piece; (piece = next.fetch_add(1)) < pieces;) {
                stop::Check();
                std::copy(from + piece * Piece, from + std::min(positions.size(), (piece + 1) * Piece), positions.data() + piece * Piece);
            }
        });
    }
}

} // namespace pegmoor::shortest
