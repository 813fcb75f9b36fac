#pragma once

#include "Exchange.h"

#include <mpi.h>

#include <deque>
#include <vector>

// The ranks of an MPI job as an exchange: the only place that speaks MPI.

namespace pegmoor {

class MpiExchange final : public Exchange {
public:
    // Starts MPI (only the calling thread will call it); ends it when gone.
    MpiExchange(int& argc, char**& argv);
    ~MpiExchange() override;
    MpiExchange(const MpiExchange&) = delete;
    MpiExchange& operator=(const MpiExchange&) = delete;

    int Rank() const override { return rank_; }
    int Ranks() const override { return ranks_; }
    std::vector<std::string> AllToAll(std::vector<std::string> outgoing) override;
    void Tell(std::uint64_t value) override;
    std::optional<std::uint64_t> Heard() override;
    void Quiet() override;

    // The ranks of the job that run on this machine, this one among them.
    int RanksHere() const { return ranksHere_; }

    // Ends every rank of the job at once, with `status`.
    [[noreturn]] void Abort(int status);

private:
    int rank_ = 0;
    int ranks_ = 1;
    int ranksHere_ = 1;
    // The words told since the last Quiet: their buffers and requests, and
    // how many went to and came from each rank.
    std::deque<std::uint64_t> told_;
    std::vector<MPI_Request> telling_;
    std::vector<std::uint64_t> sent_;
    std::vector<std::uint64_t> received_;
};

} // namespace pegmoor
