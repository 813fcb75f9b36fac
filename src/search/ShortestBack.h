#pragma once

// The levels stored backwards from the finish, and a whole game put together
// from a path forwards and the levels it meets.

#include "ShortestSearch.h"

namespace pegmoor::shortest {

// A stored position costs its slot and its share of the empty ones.
template <typename Mask>
constexpr double StoredBytes = 2.0 * (sizeof(Mask) * 2);

template <int Rows>
auto ShortestSearch<Rows>::WorthExtending() const -> bool
{
    const double newest = static_cast<double>(levelSizes_.back());
    if (newest <= 1024) return true;
    const double cost = newest * backBranching_;
    if (cost > static_cast<double>(lastNodes_) * forwardGrowth_ * ForwardCost) return false;
    // The first level back from a peg or two says little of the rest,
    // and the levels grow more slowly as they fill the board.
    const double growth = levelSizes_.size() < 3 ? 32.0
                                                 : std::min(32.0, static_cast<double>(levelSizes_.back()) /
                                                                      static_cast<double>(levelSizes_[levelSizes_.size() - 2]));
    const double next = newest * growth;
    // Spread, each rank stores its share.
    const double bytes = next * StoredBytes<Mask> / exchange_->Ranks();
    return exchange_->All(bytes <= static_cast<double>(budget_.Limit() - budget_.Used()) * 3 / 4);
}

template <int Rows>
auto ShortestSearch<Rows>::Extend() -> void
{
    const int level = Levels() + 1;
    constexpr std::size_t Parts = PartedTable<Mask, Mask>::Count;
    const std::size_t threads = workers_.size();
    // A move taken back: the position before it, and the hole it started from.
    struct Back {
        Mask Before;
        int From;
    };
    // The newest level, read back from the table: it is not kept between
    // levels, since the searches need the table only. Its room in the
    // budget goes back however this ends.
    std::uint64_t bytes = 0;
    const GivesBack giveBack{budget_, bytes};
    std::vector<Mask> newest;
    Together([&] {
        if (!budget_.Take(ownSizes_.back() * sizeof(Mask))) throw MemoryLimitReached();
        bytes = ownSizes_.back() * sizeof(Mask);
        newest = Level(Levels());
    });
    // The moves taken back wait in vectors on their way to the table: on 66
    // and 78 holes a position can have millions. Their room is kept from
    // slice to slice.
    Waiting<Back> waiting(budget_);
    // For each thread, the moves it took back, by the part of the position they lead to;
    // spread, those to positions another rank stores, by that rank.
    std::vector<std::array<std::vector<Back>, Parts>> found(threads);
    const auto ranks = static_cast<std::size_t>(exchange_->Ranks());
    std::vector<std::vector<std::vector<Back>>> away(spread_ ? threads : 0, std::vector<std::vector<Back>>(ranks));
    std::array<std::vector<Back>, Parts> arrived; // spread: what the other ranks sent, by part
    std::array<std::uint64_t, Parts> made{}; // the new positions of each part
    std::vector<std::uint64_t> taken(threads, 0);
    std::vector<int> most(threads, mostPegs_);
    // The newest level a slice at a time: the threads take moves back
    // from a share of the slice each, then store the positions, a part
    // each. What each part receives, and in which order, does not depend
    // on the threads' timing, so neither does the next level. Spread, a
    // slice's moves wait in several copies on their way between the ranks
    // (taken back, sent, received, sorted by part): each rank takes its
    // part of a slice at a time, and so holds its part of the waiting.
    const std::size_t Slice = (std::size_t{1} << 14) / std::min<std::size_t>(ranks, 16);
    // The progress line says which level is being stored, until it is.
    storing_ = level;
    struct Storing {
        int& Level;
        ~Storing() { Level = 0; }
    } storing{storing_};
    // Spread, every rank takes as many slices as the largest share needs.
    const std::uint64_t slices = exchange_->Max((newest.size() + Slice - 1) / Slice);
    const double room = static_cast<double>(budget_.Limit() - budget_.Used());
    for (std::uint64_t slice = 0; slice < slices; ++slice) {
        const std::size_t begin = std::min<std::size_t>(slice * Slice, newest.size());
        const std::size_t count = std::min(Slice, newest.size() - begin);
        Report();
        // A level that will not fit is given up early. Each slice makes
        // fewer new positions than the last, as more of them are there
        // already: the slices so far, taken as the rest will be, say more
        // than the level will hold (a quarter more on 45 holes), so only
        // half again as much as there is room for gives it up.
        if (slice >= 2) {
            std::uint64_t sofar = 0;
            for (const std::uint64_t part : made) sofar += part;
            const double whole = static_cast<double>(sofar) * static_cast<double>(slices) / static_cast<double>(slice);
            if (exchange_->Max(whole * StoredBytes<Mask> > room * 3 / 2 ? 1 : 0) != 0) throw MemoryLimitReached();
        }
        // A position can have millions of moves to take back: the search
        // looks at a stop asked for every few thousand.
        constexpr std::uint64_t Batch = 1 << 12;
        Together([&] {
        stop::Check();
        OnThreads(threads, [&](std::size_t thread) {
            for (auto& part : found[thread]) part.clear();
            if (spread_)
                for (auto& rank : away[thread]) rank.clear();
            std::uint64_t backs = 0;
            const std::size_t first = begin + count * thread / threads;
            const std::size_t last = begin + count * (thread + 1) / threads;
            for (std::size_t at = first; at < last; ++at) {
                // A position of a large board can have thousands of moves to take back.
                if ((at & 255) == 0) stop::Check();
                const Mask board = newest[at];
                const Mask starts = *back_.Find(board).Data;
                for (Mask pegs = board & ~starts; pegs != 0; pegs &= pegs - 1) {
                    Moves::Backward(
                        board, bits::Lowest(pegs),
                        [&](Mask before, int from) {
                            if ((++backs % Batch) == 0) stop::Check();
                            const auto [key, turn] = Key(before);
                            const Back back{key, turn == 0 ? from : Canonical<Rows>::Hole(turn, from)};
                            if (const int owner = OwnerOf(key); owner != exchange_->Rank())
                                waiting.Add(away[thread][static_cast<std::size_t>(owner)], back);
                            else
                                waiting.Add(found[thread][PartedTable<Mask, Mask>::PartOf(key)], back);
                        },
                        startPegs_);
                }
            }
            taken[thread] += backs; // counted apart: the threads' counts share cache lines
        });
        });
        // Spread: the moves taken back go to the ranks that store where they lead.
        std::uint64_t came = 0;
        const GivesBack giveCame{budget_, came};
        if (spread_) {
            std::vector<std::string> incoming = SendAway(away, &waiting);
            Together([&] {
                for (auto& part : arrived) part.clear();
                for (std::string& bytesFrom : incoming) {
                    if (!budget_.Take(bytesFrom.size())) throw MemoryLimitReached();
                    came += bytesFrom.size();
                    for (std::size_t at = 0; at + sizeof(Back) <= bytesFrom.size(); at += sizeof(Back)) {
                        Back back;
                        std::memcpy(&back, bytesFrom.data() + at, sizeof back);
                        waiting.Add(arrived[PartedTable<Mask, Mask>::PartOf(back.Before)], back);
                    }
                    std::string().swap(bytesFrom);
                }
            });
        }
        Together([&] {
        OnThreads(threads, [&](std::size_t thread) {
            int mostHere = most[thread];
            for (std::size_t part = thread; part < Parts; part += threads) {
                auto& table = back_.Part(part);
                std::uint64_t madeHere = 0;
                for (std::size_t from = 0; from <= threads; ++from) {
                    const std::vector<Back>& backs = from < threads ? found[from][part] : arrived[part];
                    for (std::size_t at = 0; at < backs.size(); ++at) {
                        // A slice of a large board takes back millions of moves.
                        if ((at & 4095) == 0) stop::Check();
                        if (at + 8 < backs.size()) table.Prefetch(backs[at + 8].Before);
                        const Back& back = backs[at];
                        auto [entry, fresh] = table.Insert(back.Before, static_cast<std::uint8_t>(level));
                        if (fresh) {
                            *entry.Data = Mask{1} << back.From;
                            ++madeHere;
                            mostHere = std::max(mostHere, bits::Count(back.Before));
                        } else if (entry.Tag() == level) {
                            *entry.Data |= Mask{1} << back.From;
                        }
                    }
                }
                made[part] += madeHere;
            }
            most[thread] = mostHere;
        });
        });
    }
    for (auto& parts : found)
        for (auto& part : parts) waiting.Release(part);
    for (auto& part : arrived) waiting.Release(part);
    storing_ = 0;
    std::uint64_t own = 0;
    for (const std::uint64_t part : made) own += part;
    std::uint64_t moves = 0;
    for (std::size_t thread = 0; thread < threads; ++thread) {
        moves += taken[thread];
        mostPegs_ = std::max(mostPegs_, most[thread]);
    }
    const std::uint64_t size = exchange_->Sum(own);
    moves = exchange_->Sum(moves);
    mostPegs_ = static_cast<int>(exchange_->Max(static_cast<std::uint64_t>(mostPegs_)));
    // From a few positions only (the finishes), the moves taken back say little of the next level's.
    const std::uint64_t from = levelSizes_.back();
    if (from >= 1024) backBranching_ = static_cast<double>(moves) / static_cast<double>(from);
    levelSizes_.push_back(size);
    ownSizes_.push_back(own);
    levels_ = level;
    Sketch();
    backDone_ = size == 0; // every position that leads to a finish is stored
    Report();
}

template <int Rows>
auto ShortestSearch<Rows>::Sketch() -> void
{
    constexpr std::size_t Parts = PartedTable<Mask, Mask>::Count;
    const std::size_t threads = workers_.size();
    // Spread, every rank sketches the whole levels, each adding its share
    // to a sketch of the same size, merged a piece at a time: a rank then
    // rules out most positions it does not store without asking their owners.
    const std::uint64_t all = exchange_->Sum(back_.size());
    Together([&] {
        sketch_.Reset(all);
        OnThreads(threads, [&](std::size_t thread) {
            for (std::size_t part = thread; part < Parts; part += threads) {
                stop::Check();
                back_.Part(part).ForEach([&](Mask board, std::uint8_t, Mask) { sketch_.Add(board); });
            }
        });
    });
    if (!spread_) return;
    if (!exchange_->All(sketch_.Words() != 0)) {
        sketch_.Drop();
        return;
    }
    constexpr std::uint64_t Piece = std::uint64_t{1} << 20; // words
    std::uint64_t* words = sketch_.Data();
    for (std::uint64_t from = 0; from < sketch_.Words(); from += Piece) {
        const std::uint64_t count = std::min(Piece, sketch_.Words() - from);
        const std::string mine(reinterpret_cast<const char*>(words + from), count * sizeof(std::uint64_t));
        for (const std::string& theirs : exchange_->AllGather(mine)) {
            if (theirs.size() != mine.size()) throw std::logic_error("a rank's sketch is of another size");
            for (std::uint64_t at = 0; at < count; ++at) {
                std::uint64_t word;
                std::memcpy(&word, theirs.data() + at * sizeof word, sizeof word);
                words[from + at] |= word;
            }
        }
    }
}

template <int Rows>
auto ShortestSearch<Rows>::Level(int level) const -> std::vector<Mask>
{
    std::vector<Mask> positions;
    positions.reserve(ownSizes_[static_cast<std::size_t>(level)]);
    for (std::size_t part = 0; part < PartedTable<Mask, Mask>::Count; ++part)
        back_.Part(part).ForEach([&](Mask board, std::uint8_t tag, Mask) {
            if (tag == level) positions.push_back(board);
        });
    return positions;
}

template <int Rows>
auto ShortestSearch<Rows>::TryExtend() -> void
{
    bool fits = true;
    try {
        Extend();
    } catch (const MemoryLimitReached&) {
        fits = false;
    } catch (const std::bad_alloc&) {
        fits = false;
    }
    if (!fits) {
        heap::ForgetSystemRefusal(); // the search goes on without the level
        DropLevel(Levels() + 1);
        Keep();
    } else {
        KeepLevel();
    }
}

template <int Rows>
auto ShortestSearch<Rows>::DropLevel(int level) -> void
{
    backFull_ = true;
    // The sketch is made at the end of a level, so it still holds the levels kept.
    for (std::size_t part = 0; part < PartedTable<Mask, Mask>::Count; ++part)
        back_.Part(part).DropWhere([&](Mask, std::uint8_t tag) { return tag == level; });
    Report();
}

template <int Rows>
auto ShortestSearch<Rows>::WholeGame(Mask start, std::vector<Id> jumps, const Junction& junction) -> Game
{
    Mask board = junction.Board;
    Mask first = junction.Merged ? junction.Landed : board;
    for (int level = junction.Level; level > 0; --level) {
        // The moves from here in order, and what is stored of each: the
        // first a level nearer the finish goes on.
        std::vector<Mask> afters;
        std::vector<Mask> keys;
        std::vector<std::vector<Id>> chains;
        for (Mask pegs = board & first; pegs != 0; pegs &= pegs - 1) {
            Moves::Forward(board, bits::Lowest(pegs), [&](Mask after, int, std::span<const Id> chain) {
                afters.push_back(after);
                keys.push_back(Key(after).first);
                chains.emplace_back(chain.begin(), chain.end());
            });
        }
        const std::vector<Looked> looked = LookUp(keys);
        std::size_t next = 0;
        while (next < looked.size() && !(looked[next].Stored && looked[next].Tag == level - 1)) ++next;
        if (next == looked.size()) throw std::logic_error("a stored position has no step down to the level below");
        jumps.insert(jumps.end(), chains[next].begin(), chains[next].end());
        board = afters[next];
        first = board;
    }
    return Game{ResultLine(1, Moves::Text(jumps)), HoleOf(start), bits::Lowest(board)};
}

} // namespace pegmoor::shortest
