#pragma once

// Ranks of a job played by threads of one process, for the tests and the
// benchmarks of the search spread over ranks.

#include "Exchange.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace thread_ranks {

// Ranks that are threads of one process, meeting at a barrier for each exchange.
class ThreadRanks {
public:
    explicit ThreadRanks(int ranks) : slots_(static_cast<std::size_t>(ranks)), meet_(ranks) {}

    // Runs work(exchange) as each rank, on a thread each; the results by rank.
    template <typename Work>
    auto Run(Work work)
    {
        using Result = decltype(work(std::declval<pegmoor::Exchange&>()));
        std::vector<Result> results(slots_.size());
        std::vector<std::thread> threads;
        for (std::size_t rank = 0; rank < slots_.size(); ++rank)
            threads.emplace_back([&, rank] {
                Member exchange(*this, static_cast<int>(rank));
                results[rank] = work(exchange);
            });
        for (std::thread& thread : threads) thread.join();
        return results;
    }

private:
    class Member final : public pegmoor::Exchange {
    public:
        Member(ThreadRanks& ranks, int rank) : ranks_(ranks), rank_(rank) {}
        int Rank() const override { return rank_; }
        int Ranks() const override { return static_cast<int>(ranks_.slots_.size()); }
        std::vector<std::string> AllToAll(std::vector<std::string> outgoing) override
        {
            outgoing.resize(ranks_.slots_.size());
            ranks_.slots_[static_cast<std::size_t>(rank_)] = std::move(outgoing);
            ranks_.meet_.arrive_and_wait();
            std::vector<std::string> incoming;
            for (const auto& sent : ranks_.slots_) incoming.push_back(sent[static_cast<std::size_t>(rank_)]);
            ranks_.meet_.arrive_and_wait();
            return incoming;
        }

    private:
        ThreadRanks& ranks_;
        int rank_;
    };

    // Every rank waits here until all have come.
    class Meeting {
    public:
        explicit Meeting(int ranks) : ranks_(ranks) {}
        void arrive_and_wait()
        {
            std::unique_lock lock(mutex_);
            const std::uint64_t round = round_;
            if (++come_ == ranks_) {
                come_ = 0;
                ++round_;
                all_.notify_all();
                return;
            }
            all_.wait(lock, [&] { return round_ != round; });
        }

    private:
        std::mutex mutex_;
        std::condition_variable all_;
        const int ranks_;
        int come_ = 0;
        std::uint64_t round_ = 0;
    };

    std::vector<std::vector<std::string>> slots_;
    Meeting meet_;
};

} // namespace thread_ranks
