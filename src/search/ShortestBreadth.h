#pragma once

// Spread over the ranks of a job, the search forwards within a limit, a move
// at a time: each rank keeps the positions a hash gives it, makes their
// children and sends each to the rank that keeps it, which looks it up in
// its share of the levels back and keeps it for the next move when it is
// new. Each rank so holds its share of what the search has been to, where
// the depth-first search would hold all of it on every rank.

#include "ShortestSearch.h"

namespace pegmoor::shortest {

template <int Rows>
auto ShortestSearch<Rows>::Sweep() -> Swept
{
    using Table = PositionTable<NoValue, Mask>;
    constexpr int Top = Table::TagShift;
    const auto ranks = static_cast<std::size_t>(exchange_->Ranks());
    const std::size_t threads = workers_.size();
    // A position on its way, or waiting for its move: its key, and in the
    // top byte the hole where its last peg landed (none: 0), as the key
    // stands. Where a position and its images are one, the search goes on
    // from the key: the bounds and the levels are the same for every image.
    const auto pack = [](Mask key, Mask landed) {
        return key | (landed == 0 ? Mask{0} : static_cast<Mask>(bits::Lowest(landed)) << Top);
    };
    const auto landedOf = [](Mask word) {
        const int hole = static_cast<int>(word >> Top);
        return hole == 0 ? Mask{0} : Mask{1} << hole;
    };

    // The positions on their way and waiting for their moves.
    Waiting<Mask> waiting(budget_);

    // This rank's share of every position visited, by key, in parts that
    // the threads fill side by side, a part each.
    using Parted = PartedTable<NoValue, Mask>;
    constexpr std::size_t Parts = Parted::Count;
    Parted been(budget_);
    std::vector<Mask> level;
    std::array<std::vector<Mask>, Parts> next;    // the next level, by part
    std::array<std::vector<Mask>, Parts> arrived; // a slice's children, by part
    // For each thread, the children it made, by the rank that keeps them.
    std::vector<std::vector<std::vector<Mask>>> away(threads, std::vector<std::vector<Mask>>(ranks));
    // The progress line counts them while the sweep runs.
    struct Shown {
        std::uint64_t& Count;
        ~Shown() { Count = 0; }
    } shown{sweeping_};
    bool cut = false;
    bool met = false;

    // The first positions: the tasks laid out, each on the rank that keeps it.
    Together([&] {
        for (const Task& task : tasks_) {
            const auto [key, turn] = Key(task.Board);
            if (!Owns(key)) continue;
            if (split_ + MovesNeeded(task.Board, task.Landed) > limit_) {
                cut = true;
                continue;
            }
            if (been.Insert(key, 0).second) waiting.Add(level, pack(key, TurnHole(turn, task.Landed)));
        }
        sweeping_ = been.size();
    });

    // With a checkpoint, each move finished is kept: this rank's new
    // positions, as they wait for their moves, then the state. A job that
    // ended goes on from the last move every rank kept.
    constexpr int Width = static_cast<int>(sizeof(Mask) / sizeof(std::uint64_t));
    int from = split_;
    if (ahead_.Limit == limit_ && ahead_.From == split_ && keep_.OnDisk()) {
        Together([&] {
            waiting.Release(level);
            for (int depth = split_ + 1; depth <= ahead_.Depth; ++depth) {
                stop::Check();
                const bool newest = depth == ahead_.Depth;
                keep_.ReadLevel(AheadName(), depth, ahead_.Own[static_cast<std::size_t>(depth - split_ - 1)], Width,
                                [&](const std::uint64_t* entry) {
                                    Mask word;
                                    std::memcpy(&word, entry, sizeof word);
                                    const Mask key = word & Table::MaskBits;
                                    const auto hole = static_cast<int>(word >> Top);
                                    const bool fits = MayHaveKept(key) && hole <= Shape::Holes && (hole == 0 || (key & Shape::Bit(hole)) != 0);
                                    if (!fits || !been.Insert(key, 0).second)
                                        throw CheckpointError("move " + std::to_string(depth) + " of the search forwards kept in " +
                                                              keep_.Folder().string() + " holds positions this search cannot have reached");
                                    if (newest) waiting.Add(level, word);
                                });
            }
            sweeping_ = been.size();
        });
        from = ahead_.Depth;
        cut = cut || ahead_.Cut;
    } else {
        ahead_ = CheckpointSweep{};
    }

    // A slice of a level at a time, so that the children on their way stay few.
    const std::size_t Slice = (std::size_t{1} << 18) / std::min<std::size_t>(ranks, 16);
    std::vector<char> cuts(threads, 0);
    std::vector<char> mets(threads, 0);
    for (int depth = from; depth < depth_ && !met; ++depth) {
        // The children of the last positions only meet the levels back.
        const bool last = depth + 1 >= depth_;
        const std::uint64_t slices = exchange_->Max((level.size() + Slice - 1) / Slice);
        for (std::uint64_t slice = 0; slice < slices; ++slice) {
            const std::size_t begin = std::min<std::size_t>(slice * Slice, level.size());
            const std::size_t count = std::min(Slice, level.size() - begin);
            Report();
            Together([&] {
                stop::Check();
                OnThreads(threads, [&](std::size_t thread) {
                    for (auto& rank : away[thread]) rank.clear();
                    bool pruned = false; // written once at the end: the threads' flags share a line
                    std::vector<Mask> near; // the last children of a position, their sketch fetched
                    const std::size_t first = begin + count * thread / threads;
                    const std::size_t end = begin + count * (thread + 1) / threads;
                    for (std::size_t at = first; at < end; ++at) {
                        if ((at & 1023) == 0) stop::Check();
                        const Mask board = level[at] & Table::MaskBits;
                        const Mask landed = landedOf(level[at]);
                        if (!MayFinish(board)) continue;
                        if (last) pruned = true;
                        const int pegs = bits::Count(board);
                        const std::array<Mask, 6> images = ImagesOf(board);
                        near.clear();
                        // A peg just landed goes on within the same move, as a longer chain.
                        for (Mask movers = board & ~landed; movers != 0; movers &= movers - 1) {
                            Moves::Forward(board, bits::Lowest(movers), [&](Mask after, int to, std::span<const Id> jumps) {
                                // The last children only meet the levels: one with more
                                // pegs than any stored position, or whose full regions
                                // need more moves than are left (the peg that landed
                                // going on for nothing), meets none.
                                if (depth + 1 + MovesNeeded(after, Shape::Bit(to)) > limit_) {
                                    pruned = true;
                                    return;
                                }
                                if (last && pegs - static_cast<int>(jumps.size()) > mostPegs_) return;
                                const auto [key, turn] = ChildKey(images, after, jumps);
                                const Mask word = pack(key, TurnHole(turn, Shape::Bit(to)));
                                if (!last) {
                                    waiting.Add(away[thread][static_cast<std::size_t>(OwnerOf(key))], word);
                                    return;
                                }
                                sketch_.Prefetch(key);
                                near.push_back(word);
                            });
                        }
                        // Sent only when the sketch of the whole levels may hold them.
                        for (const Mask word : near)
                            if (const Mask key = word & Table::MaskBits; sketch_.MayHold(key))
                                waiting.Add(away[thread][static_cast<std::size_t>(OwnerOf(key))], word);
                    }
                    if (pruned) cuts[thread] = 1;
                });
            });
            std::uint64_t came = 0;
            const GivesBack giveCame{budget_, came};
            std::vector<std::string> incoming = SendAway(away);
            Together([&] {
                // What came, by the part of the record it goes to.
                for (auto& part : arrived) part.clear();
                for (std::string& bytes : incoming) {
                    if (!budget_.Take(bytes.size())) throw MemoryLimitReached();
                    came += bytes.size();
                    for (std::size_t at = 0; at + sizeof(Mask) <= bytes.size(); at += sizeof(Mask)) {
                        Mask word;
                        std::memcpy(&word, bytes.data() + at, sizeof word);
                        waiting.Add(arrived[Parted::PartOf(word & Table::MaskBits)], word);
                    }
                    std::string().swap(bytes);
                }
                // Each child is looked up where it would be stored, and kept
                // for the next move when it has not been reached in fewer.
                OnThreads(threads, [&](std::size_t thread) {
                    bool meets = false;
                    for (std::size_t part = thread; part < Parts; part += threads) {
                        auto& table = been.Part(part);
                        const std::vector<Mask>& words = arrived[part];
                        for (std::size_t at = 0; at < words.size(); ++at) {
                            if ((at & 4095) == 0) stop::Check();
                            if (!last && at + 8 < words.size()) table.Prefetch(words[at + 8] & Table::MaskBits);
                            const Mask word = words[at];
                            const Mask key = word & Table::MaskBits;
                            if (const auto entry = Stored(key, bits::Count(key)); entry.Key != nullptr) {
                                const bool merged = (landedOf(word) & *entry.Data) != 0;
                                if (depth + 1 + entry.Tag() - (merged ? 1 : 0) <= limit_) meets = true;
                            }
                            if (!last && table.Insert(key, 0).second) waiting.Add(next[part], word);
                        }
                    }
                    if (meets) mets[thread] = 1;
                });
                sweeping_ = been.size();
            });
        }
        for (const char thread : mets) met = met || thread != 0;
        for (const char thread : cuts) cut = cut || thread != 0;
        met = exchange_->Max(met ? 1 : 0) != 0;
        waiting.Release(level);
        Together([&] {
            for (auto& part : next) {
                for (const Mask word : part) waiting.Add(level, word);
                waiting.Release(part);
            }
        });
        if (!met && depth + 1 < depth_ && keep_.OnDisk()) {
            Together([&] {
                Checkpoint::LevelOut out(keep_, AheadName(), depth + 1, level.size(), Width);
                for (const Mask word : level) {
                    std::array<std::uint64_t, Width> entry{};
                    std::memcpy(entry.data(), &word, sizeof word);
                    out.Put(entry.data());
                }
                out.Finish();
            });
            ahead_.Limit = limit_;
            ahead_.From = split_;
            ahead_.Depth = depth + 1;
            ahead_.Own.push_back(level.size());
            ahead_.Cut = cut;
            Keep();
        }
    }
    for (auto& ofThread : away)
        for (auto& words : ofThread) waiting.Release(words);
    for (auto& part : arrived) waiting.Release(part);
    Swept swept;
    swept.Met = met;
    swept.Cut = exchange_->Max(cut ? 1 : 0) != 0;
    swept.Visited = exchange_->Sum(been.size());
    return swept;
}

} // namespace pegmoor::shortest
