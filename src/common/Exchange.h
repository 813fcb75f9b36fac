#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The processes of one job, each a rank, and what they say to each other.
// A search spread over them keeps a share of its positions on each rank and
// passes the rest to their owners through an exchange; on its own, a
// program is the one rank of Alone(). Every call is collective: each rank
// makes the same calls in the same order, from one thread.

namespace pegmoor {

class Exchange {
public:
    virtual ~Exchange() = default;

    virtual int Rank() const = 0;
    virtual int Ranks() const = 0;

    // Sends outgoing[r] to rank r (this rank's own too); gives what each
    // rank sent to this one, by rank.
    virtual std::vector<std::string> AllToAll(std::vector<std::string> outgoing) = 0;

    // Every rank's `mine`, by rank.
    std::vector<std::string> AllGather(const std::string& mine);
    // The largest and the sum of every rank's value.
    std::uint64_t Max(std::uint64_t mine);
    std::uint64_t Sum(std::uint64_t mine);
    std::uint64_t Min(std::uint64_t mine) { return ~Max(~mine); }
    // True when `mine` is true on every rank.
    bool All(bool mine) { return Max(mine ? 0 : 1) == 0; }

    // A word passed on while the ranks work apart, without waiting: Tell
    // sends `value` to every other rank; Heard gives the least value told
    // to this rank since it last asked, if any. Quiet, collective, takes in
    // whatever was told and not yet heard, so that the next words start
    // afresh. They only save work: a rank that hears nothing still ends
    // right, and Alone() hears nothing.
    virtual void Tell(std::uint64_t) {}
    virtual std::optional<std::uint64_t> Heard() { return std::nullopt; }
    virtual void Quiet() {}
};

// The one rank of a program on its own.
Exchange& Alone();

// The exchange the searches spread over: Alone() unless a program that runs
// as a job's rank set another.
Exchange& CurrentExchange();
void UseExchange(Exchange& exchange);

} // namespace pegmoor
