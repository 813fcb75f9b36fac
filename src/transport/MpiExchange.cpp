/*
 * Carries single words and whole byte strings between the ranks of an MPI job. Tell posts a value
 * to the other ranks without waiting, Heard takes in what has arrived so far, and Quiet uses the
 * per-rank counts to settle what is still under way and starts the counting afresh. AllToAll swaps
 * strings in rounds of bounded size. Quiet and AllToAll are collective: every rank must call them,
 * in the same order, or those that did will wait.
 */
#include "MpiExchange.h"

#include <mpi.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace pegmoor {

namespace {

// What one rank sends another in one round: MPI's counts and offsets are
// ints, so a round's buffers stay well under 2 GB however many ranks there are.
constexpr std::uint64_t RoundBytes = std::uint64_t{1} << 30;

// The tag of the words told between the ranks' exchanges.
constexpr int TellTag = 7;

void Check(int result, const char* what)
{
    if (result != MPI_SUCCESS) throw std::runtime_error(std::string("MPI: ") + what + " failed");
}

} // namespace

MpiExchange::MpiExchange(int& argc, char**& argv)
{
    int provided = 0;
    Check(MPI_Init_thread(&argc, &argv, MPI_THREAD_FUNNELED, &provided), "starting");
    MPI_Comm_rank(MPI_COMM_WORLD, &rank_);
    MPI_Comm_size(MPI_COMM_WORLD, &ranks_);
    MPI_Comm here;
    // Groups the ranks that can share memory; only the group's size is wanted, so the communicator
    // is freed at once.
    MPI_Comm_split_type(MPI_COMM_WORLD, MPI_COMM_TYPE_SHARED, rank_, MPI_INFO_NULL, &here);
    MPI_Comm_size(here, &ranksHere_);
    MPI_Comm_free(&here);
    sent_.assign(static_cast<std::size_t>(ranks_), 0);
    received_.assign(static_cast<std::size_t>(ranks_), 0);
}

MpiExchange::~MpiExchange()
{
    // MPI cannot be started a second time in a process, so no exchange can be built after this one
    // is gone.
    MPI_Finalize();
}

void MpiExchange::Abort(int status)
{
    MPI_Abort(MPI_COMM_WORLD, status);
    // MPI_Abort is not declared as never returning; this keeps the [[noreturn]] promise.
    std::abort();
}

void MpiExchange::Tell(std::uint64_t value)
{
    // MPI reads the word from here until its request completes in Quiet. Growing a deque at its
    // end leaves the older words at their addresses; a vector could move them during a send.
    told_.push_back(value);
    for (int peer = 0; peer < ranks_; ++peer) {
        if (peer == rank_) continue;
        MPI_Request request;
        Check(MPI_Isend(&told_.back(), 1, MPI_UINT64_T, peer, TellTag, MPI_COMM_WORLD, &request), "telling");
        telling_.push_back(request);
        ++sent_[static_cast<std::size_t>(peer)];
    }
}

std::optional<std::uint64_t> MpiExchange::Heard()
{
    std::optional<std::uint64_t> least;
    for (;;) {
        int waiting = 0;
        MPI_Status status;
        Check(MPI_Iprobe(MPI_ANY_SOURCE, TellTag, MPI_COMM_WORLD, &waiting, &status), "listening");
        if (waiting == 0) return least;
        std::uint64_t value = 0;
        // Receives from the probed sender, not from any source, so that the word is counted for
        // the right rank.
        Check(MPI_Recv(&value, 1, MPI_UINT64_T, status.MPI_SOURCE, TellTag, MPI_COMM_WORLD, MPI_STATUS_IGNORE), "hearing");
        ++received_[static_cast<std::size_t>(status.MPI_SOURCE)];
        // Keeps the smallest: 9, 4 and 7 waiting give 4, and an empty result means that nothing
        // was waiting.
        least = least ? std::min(*least, value) : value;
    }
}

void MpiExchange::Quiet()
{
    // Each rank learns how many words the others sent it, and takes in the rest.
    std::vector<std::uint64_t> coming(static_cast<std::size_t>(ranks_), 0);
    Check(MPI_Alltoall(sent_.data(), 1, MPI_UINT64_T, coming.data(), 1, MPI_UINT64_T, MPI_COMM_WORLD), "counting words");
    for (std::size_t peer = 0; peer < coming.size(); ++peer) {
        // With 5 words sent and 3 already heard, 2 more are received and dropped. Stopping at the
        // count leaves a word that a faster peer tells after its own Quiet for a later Heard.
        for (; received_[peer] < coming[peer]; ++received_[peer]) {
            std::uint64_t value = 0;
            Check(MPI_Recv(&value, 1, MPI_UINT64_T, static_cast<int>(peer), TellTag, MPI_COMM_WORLD, MPI_STATUS_IGNORE), "hearing");
        }
    }
    // The sends must be complete before the words they read from are cleared below.
    if (!telling_.empty()) Check(MPI_Waitall(static_cast<int>(telling_.size()), telling_.data(), MPI_STATUSES_IGNORE), "telling");
    telling_.clear();
    told_.clear();
    std::fill(sent_.begin(), sent_.end(), 0);
    std::fill(received_.begin(), received_.end(), 0);
}

std::vector<std::string> MpiExchange::AllToAll(std::vector<std::string> outgoing)
{
    const auto ranks = static_cast<std::size_t>(ranks_);
    outgoing.resize(ranks);
    // With 4 ranks each peer gets 268435456 bytes a round, so neither the sent nor the received
    // total passes RoundBytes and the int offsets hold.
    const std::uint64_t perPeer = std::max<std::uint64_t>(RoundBytes / ranks, 1);
    // Every rank goes through as many rounds as the largest message needs.
    std::uint64_t largest = 0;
    for (const std::string& message : outgoing) largest = std::max<std::uint64_t>(largest, message.size());
    // Rounds up: 250 bytes at 100 a round need 3 rounds.
    std::uint64_t rounds = (largest + perPeer - 1) / perPeer;
    Check(MPI_Allreduce(MPI_IN_PLACE, &rounds, 1, MPI_UINT64_T, MPI_MAX, MPI_COMM_WORLD), "agreeing on rounds");
    rounds = std::max<std::uint64_t>(rounds, 1);

    std::vector<std::string> incoming(ranks);
    std::vector<int> sendCounts(ranks), sendAt(ranks), receiveCounts(ranks), receiveAt(ranks);
    std::string sending, receiving;
    for (std::uint64_t round = 0; round < rounds; ++round) {
        sending.clear();
        for (std::size_t peer = 0; peer < ranks; ++peer) {
            // A message that is used up gives a count of 0, so its rank still takes part in the
            // remaining rounds.
            const std::uint64_t begin = std::min<std::uint64_t>(round * perPeer, outgoing[peer].size());
            const std::uint64_t count = std::min<std::uint64_t>(perPeer, outgoing[peer].size() - begin);
            sendAt[peer] = static_cast<int>(sending.size());
            sendCounts[peer] = static_cast<int>(count);
            sending.append(outgoing[peer], begin, count);
        }
        // The counts travel first, since the receiving buffer and its offsets depend on them.
        Check(MPI_Alltoall(sendCounts.data(), 1, MPI_INT, receiveCounts.data(), 1, MPI_INT, MPI_COMM_WORLD), "sending counts");
        std::uint64_t total = 0;
        for (std::size_t peer = 0; peer < ranks; ++peer) {
            receiveAt[peer] = static_cast<int>(total);
            total += static_cast<std::uint64_t>(receiveCounts[peer]);
        }
        receiving.resize(total);
        Check(MPI_Alltoallv(sending.data(), sendCounts.data(), sendAt.data(), MPI_BYTE, receiving.data(), receiveCounts.data(),
                            receiveAt.data(), MPI_BYTE, MPI_COMM_WORLD),
              "sending positions");
        for (std::size_t peer = 0; peer < ranks; ++peer)
            incoming[peer].append(receiving, static_cast<std::size_t>(receiveAt[peer]), static_cast<std::size_t>(receiveCounts[peer]));
        // What went out this round is not needed again.
        if (round + 1 == rounds) break;
    }
    return incoming;
}

} // namespace pegmoor
