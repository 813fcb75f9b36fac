#pragma once

// The guide: a beam search, move by move, for a first game, an upper bound.

#include "ShortestSearch.h"

namespace pegmoor::shortest {

template <int Rows>
auto ShortestSearch<Rows>::GuideScore(const Child& child, int needed, const GuideWeights& weights) const -> int
{
    // For each hole, the holes it is next to for the lone pegs: a peg is
    // not alone when a peg stands on a hole one of its jumps, or a jump to
    // it, goes over. Gathered from the pegs, one word each.
    static const auto besides = [] {
        std::array<Mask, Shape::Holes + 1> masks{};
        for (const Jump& jump : JumpTable<Rows>::All) {
            masks[static_cast<std::size_t>(jump.Over)] |= Mask{1} << jump.From;
            masks[static_cast<std::size_t>(jump.Over)] |= Mask{1} << jump.To;
        }
        return masks;
    }();
    int score = Score(child);
    score += weights.Regions * needed;
    if (weights.Lone != 0) {
        Mask neighboured = 0;
        for (Mask pegs = child.Board; pegs != 0; pegs &= pegs - 1) neighboured |= besides[static_cast<std::size_t>(bits::Lowest(pegs))];
        score += weights.Lone * bits::Count(child.Board & ~neighboured);
    }
    return score;
}

template <int Rows>
auto ShortestSearch<Rows>::Guide() -> void
{
    // Up to 36 holes the beam meets the fewest moves by pegs, corners and
    // edges alone. On larger boards no one score leads it to the shortest
    // games on every board, and two more passes also count the moves the
    // full regions still need and the pegs with no neighbour: on 45 holes
    // the last finds 16 moves where the first finds 17, on 66 holes the
    // second 22 where the others find 23. A pass stops at the moves of the
    // best game so far, and a game replaces the best only when shorter.
    GuidePass(GuideWeights{0, 0});
    if constexpr (Rows >= 9)
        for (const GuideWeights weights : {GuideWeights{32, 16}, GuideWeights{64, 32}}) GuidePass(weights);
}

template <int Rows>
auto ShortestSearch<Rows>::GuidePass(const GuideWeights& weights) -> void
{
    const std::size_t Width = Rows >= 9 ? 100000 : 20000;
    // Every position the beam has held, for the way back to its start: a
    // million or more over a game, so no more than that. Only the beam's
    // own positions keep their boards.
    struct Node {
        std::int32_t Parent; // for a start, -1 - its index among the starts
        std::uint32_t At;    // its move's jumps in `jumps`
        std::uint8_t Length;
    };
    struct Held {
        Mask Board;
        Mask Landed;
        std::uint32_t Node;
    };
    // A child that may go on, as small as it can be: a move's children are
    // some thirty times the beam. They go on in the order of their scores,
    // the first made first among equals, sorted as one word each. Its key
    // is made again for the few that go on, not kept for every one; its
    // jumps follow the last candidate's, up to the next one's.
    struct Candidate {
        Mask Board;
        std::uint32_t Parent; // its parent's place in the beam
        std::uint32_t At;     // its jumps in the share's `Jumps`
    };
    std::vector<Node> nodes;
    std::vector<Id> jumps;
    std::vector<Held> level;
    std::optional<PositionTable<NoValue, Mask>> seen;
    Together([&] {
        seen.emplace(budget_);
        for (std::size_t at = 0; at < starts_.size(); ++at) {
            if (!seen->Insert(Key(starts_[at]).first, 0).second) continue;
            level.push_back(Held{starts_[at], 0, static_cast<std::uint32_t>(nodes.size())});
            nodes.push_back(Node{-1 - static_cast<std::int32_t>(at), 0, 0});
        }
    });
    // Each thread makes the children of its run of the level: the
    // candidates, and the first of the shortest games among them. In the
    // order of the level the runs hold what one thread would make, so the
    // beam and the game are the same on any number of threads.
    struct Share {
        std::vector<Child> Children;
        std::vector<Id> Arena;
        std::vector<Candidate> Candidates;
        std::vector<Id> Jumps; // the candidates' jumps
        // The score above, the thread and the candidate below: among equal
        // scores an earlier run's candidates come first, as on one thread.
        std::vector<std::uint64_t> Order;
        std::size_t Sorted = 0;           // how many of them are in order
        std::size_t Taken = 0;            // how many of those have been taken
        bool Found = false;
        int Bound = 0;
        std::size_t At = 0; // the node the game goes through, and its move from there
        std::vector<Id> Move;
        Junction Meets;
    };
    constexpr int ThreadBits = 5;
    static_assert(MostThreads <= std::size_t{1} << ThreadBits);
    constexpr int IndexBits = 32 - ThreadBits;
    const std::size_t most = std::min<std::size_t>(workers_.size(), std::size_t{1} << ThreadBits);
    std::vector<Share> shares(most);
    for (int move = 1; !level.empty() && (best_ == 0 || move < best_); ++move) {
        // A short level is not worth the threads.
        const std::size_t threads = level.size() < 4096 ? 1 : most;
        // Spread, what the levels hold of the children that may be stored,
        // from the ranks that store them, by their places in the order they
        // are made: each thread's run of the level from where it starts.
        Among looked;
        if (spread_) {
            looked = StoredAmong(threads, [&](std::size_t thread, auto&& name) {
                stop::Check();
                for (std::size_t in = level.size() * thread / threads; in < level.size() * (thread + 1) / threads; ++in) {
                    ChildrenOf(level[in].Board, level[in].Landed, shares[thread].Children, shares[thread].Arena);
                    for (const Child& child : shares[thread].Children)
                        if (child.Pegs <= mostPegs_) name(child.Key);
                }
            });
        }
        // The best game of this move, put together once the move is done.
        int bound = best_;
        Mask from = 0;
        std::vector<Id> line;
        Junction junction;
        Together([&] {
            stop::Check();
            OnThreads(threads, [&](std::size_t thread) {
                Share& share = shares[thread];
                share.Candidates.clear();
                share.Order.clear();
                share.Jumps.clear();
                share.Found = false;
                share.Bound = best_;
                // Spread: the place of the next child that may be stored,
                // and the first stored one not before it.
                std::uint64_t next = spread_ ? looked.Starts[thread] : 0;
                const auto& hits = looked.Stored;
                auto hit = static_cast<std::size_t>(
                    std::lower_bound(hits.begin(), hits.end(), next, [](const auto& a, std::uint64_t at) { return a.first < at; }) -
                    hits.begin());
                const std::size_t first = level.size() * thread / threads;
                const std::size_t last = level.size() * (thread + 1) / threads;
                for (std::size_t in = first; in < last; ++in) {
                    if ((in & 1023) == 0) stop::Check();
                    auto& children = share.Children;
                    auto& arena = share.Arena;
                    ChildrenOf(level[in].Board, level[in].Landed, children, arena);
                    if (!spread_)
                        for (const Child& child : children)
                            if (child.Pegs <= mostPegs_) sketch_.Prefetch(child.Key);
                    for (const Child& child : children) {
                        Looked stored;
                        if (spread_ && child.Pegs <= mostPegs_) {
                            const std::uint64_t place = next++;
                            while (hit < hits.size() && hits[hit].first < place) ++hit;
                            if (hit < hits.size() && hits[hit].first == place) stored = hits[hit].second;
                        }
                        // A child whose full regions need more moves than a
                        // shorter game than the best has left leads to no
                        // better game, stored or not (the peg that landed
                        // going on is no move there either), and takes no
                        // room in the beam; nor does one whose pegs can
                        // never reach the finish.
                        const int needed = best_ != 0 || weights.Regions != 0 ? MovesNeeded(child.Board, child.Landed) : 0;
                        if (best_ != 0 && move + needed >= best_) continue;
                        if (!spread_)
                            if (const auto entry = Stored(child); entry.Key != nullptr) stored = Looked{true, entry.Tag(), *entry.Data};
                        if (stored.Stored) {
                            const bool merged = (TurnHole(child.Turn, child.Landed) & stored.Data) != 0;
                            const int moves = move + stored.Tag - (merged ? 1 : 0);
                            if (share.Bound != 0 && moves >= share.Bound) continue;
                            share.Found = true;
                            share.Bound = moves;
                            share.At = level[in].Node;
                            share.Move.assign(arena.begin() + child.At, arena.begin() + child.At + child.Length);
                            share.Meets = Junction{child.Board, child.Landed, stored.Tag, merged};
                            continue;
                        }
                        if (!MayFinish(child.Board)) continue;
                        // Scores are small; the sign bit flipped keeps their order as unsigned words.
                        const auto score = static_cast<std::uint32_t>(GuideScore(child, needed, weights)) ^ 0x80000000U;
                        share.Order.push_back(std::uint64_t{score} << 32 | std::uint64_t{thread} << IndexBits |
                                              share.Candidates.size());
                        share.Candidates.push_back(
                            Candidate{child.Board, static_cast<std::uint32_t>(in), static_cast<std::uint32_t>(share.Jumps.size())});
                        share.Jumps.insert(share.Jumps.end(), arena.begin() + child.At, arena.begin() + child.At + child.Length);
                    }
                }
                if (share.Candidates.size() >= (std::size_t{1} << IndexBits)) throw MemoryLimitReached();
            });
            // The first of the shortest games, in the order of the level.
            for (std::size_t thread = 0; thread < threads; ++thread) {
                Share& share = shares[thread];
                if (!share.Found || (bound != best_ && share.Bound >= bound)) continue;
                line = share.Move;
                auto up = static_cast<std::int64_t>(share.At);
                for (; nodes[static_cast<std::size_t>(up)].Parent >= 0; up = nodes[static_cast<std::size_t>(up)].Parent) {
                    const Node& node = nodes[static_cast<std::size_t>(up)];
                    line.insert(line.begin(), jumps.begin() + node.At, jumps.begin() + node.At + node.Length);
                }
                from = starts_[static_cast<std::size_t>(-1 - nodes[static_cast<std::size_t>(up)].Parent)];
                bound = share.Bound;
                junction = share.Meets;
            }
            // Only the best few go on, in the order of all the runs merged:
            // each run's candidates are put in order a slice at a time, the
            // next slice once the merge has taken the last.
            const std::size_t slice = 2 * Width / threads + 1024;
            for (std::size_t thread = 0; thread < threads; ++thread) {
                shares[thread].Taken = 0;
                shares[thread].Sorted = 0;
            }
            const auto head = [&](Share& share) {
                std::vector<std::uint64_t>& words = share.Order;
                if (share.Taken == words.size()) return false;
                if (share.Taken == share.Sorted) {
                    share.Sorted = std::min(words.size(), share.Sorted + slice);
                    const auto sliceFrom = words.begin() + static_cast<std::ptrdiff_t>(share.Taken);
                    const auto sliceTo = words.begin() + static_cast<std::ptrdiff_t>(share.Sorted);
                    std::nth_element(sliceFrom, sliceTo, words.end());
                    std::sort(sliceFrom, sliceTo);
                }
                return true;
            };
            std::vector<Held> beam;
            beam.reserve(Width);
            while (beam.size() < Width) {
                Share* next = nullptr;
                for (std::size_t thread = 0; thread < threads; ++thread) {
                    Share& share = shares[thread];
                    if (head(share) && (next == nullptr || share.Order[share.Taken] < next->Order[next->Taken])) next = &share;
                }
                if (next == nullptr) break;
                const std::uint64_t word = next->Order[next->Taken++];
                const Share& share = shares[static_cast<std::size_t>(word >> IndexBits & ((1U << ThreadBits) - 1))];
                const Candidate& candidate = share.Candidates[static_cast<std::size_t>(word & ((1U << IndexBits) - 1))];
                if (!seen->Insert(Key(candidate.Board).first, 0).second) continue;
                const std::size_t index = word & ((1U << IndexBits) - 1);
                const std::size_t end = index + 1 < share.Candidates.size() ? share.Candidates[index + 1].At : share.Jumps.size();
                const auto length = static_cast<std::uint8_t>(end - candidate.At);
                const int to = JumpTable<Rows>::All[share.Jumps[end - 1]].To;
                if (nodes.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) throw MemoryLimitReached();
                beam.push_back(Held{candidate.Board, Shape::Bit(to), static_cast<std::uint32_t>(nodes.size())});
                nodes.push_back(Node{static_cast<std::int32_t>(level[candidate.Parent].Node), static_cast<std::uint32_t>(jumps.size()), length});
                jumps.insert(jumps.end(), share.Jumps.begin() + candidate.At, share.Jumps.begin() + static_cast<std::ptrdiff_t>(end));
            }
            level.swap(beam);
        });
        if (bound != best_) {
            bestGame_ = WholeGame(from, std::move(line), junction);
            best_ = bound;
            Report();
        }
    }
}

template <int Rows>
auto ShortestSearch<Rows>::AnyGame() -> void
{
    if (starts_.size() != 1 || finish_ == 0) return;
    // Spread, every rank looks for the same game with the same room.
    const std::uint64_t room = exchange_->Min(std::min<std::uint64_t>(std::uint64_t{64} << 20, budget_.Limit() - budget_.Used()));
    if (!budget_.Take(room)) return;
    MemoryBudget small(room);
    Solution any;
    Together([&] { any = SolvePosition<Rows>(starts_[0], finish_, small); });
    budget_.Give(room);
    if (any.What != Solution::Kind::Found) return;
    best_ = any.Moves;
    bestGame_ = Game{any.Line, HoleOf(starts_[0]), finish_};
    Report();
}

} // namespace pegmoor::shortest
