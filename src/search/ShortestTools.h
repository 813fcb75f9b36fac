#pragma once

// The small things the parts of the search for the fewest moves share:
// where the games begin and end, a mask the threads share, the room of
// vectors on their way counted in the budget, and work on several threads.

#include "Budget.h"
#include "Threads.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <thread>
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

} // namespace pegmoor::shortest
