#pragma once

#include "ColumnCount.h"
#include "Count128.h"
#include "JumpTable.h"
#include "Progress.h"
#include "Sweep.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

// The breadth-first search of the list of finished positions, worked out a
// level at a time instead of through its queue.
//
// The search expands the first record of every position and skips the
// rest, and within a level records follow their parents' order and, for one
// parent, the order of its jumps. So the record of a position that comes
// first is the one from its earliest parent, by the earliest jump: the least
// key (parent's place in its level, jump's place in the order). A sweep finds
// that key for every position of the next level, and sorting by it gives the
// level's order, which is all the next level needs.
//
// The queue's length, at any moment, follows from the same order: each
// record adds the jumps its position allows when it is expanded (none when it
// repeats a position) and leaves the queue. A parent's block of records is
// its jumps in order, the first records among them placed by their keys.
//
// Symmetric starts search the same positions, mirrored, in other orders: a
// walk can carry several orders at once, one lane each, in the same sweep.
//
// Following the queue needs to know which levels to come can still raise its
// largest length: a census of the search tells. A walk can also take that
// census on its way, in the same sweeps, and hand it over, for the levels
// that the queue needs no more, to a census that goes on alone.

namespace pegmoor {

// The figures of one breadth-first search that its list of lines and its
// queue give.
struct WalkFigures {
    std::uint64_t Finished = 0;     // positions without a jump: the result lines
    std::uint64_t OnePeg = 0;       // finished positions with one peg left
    int Fewest = 0;                 // the fewest and most pegs left
    int Most = 0;
    std::uint64_t Queued = 0;       // records through the queue: the start and one per jump made
    std::uint64_t Expanded = 0;     // positions reached, each expanded once
    std::uint64_t LargestUpper = 0; // the most records that waited behind the head at once
    Uint128 Games = 0;              // every way to play from the start until no jump is left
    Uint128 OnePegGames = 0;

    // Counts a position without a jump, with `pegs` left.
    void Finish(int pegs)
    {
        ++Finished;
        OnePeg += pegs == 1 ? 1 : 0;
        Fewest = std::min(Fewest, pegs);
        Most = std::max(Most, pegs);
    }
};

namespace walk {

using Mask32 = sweep::Mask32;

// A lane's order: the place at which its search tries each jump of a parent.
template <int Rows>
using JumpOrder = std::array<std::uint8_t, JumpTable<Rows>::Count>;

template <int Rows>
JumpOrder<Rows> TableOrder()
{
    JumpOrder<Rows> order{};
    for (std::size_t j = 0; j < order.size(); ++j) order[j] = static_cast<std::uint8_t>(j);
    return order;
}

struct Nothing {};

// What a position of the next level receives in a sweep.
template <int Lanes, bool Games>
struct Entry {
    std::array<std::uint32_t, Lanes> Key; // the least (parent's place << 7 | jump's place) in each lane
    [[no_unique_address]] std::conditional_t<Games, std::uint64_t, Nothing> Paths; // games reaching it
};

// The largest count of games that every count of the next level can be
// summed from in 64 bits: a position is reached by at most one parent per jump.
template <int Rows>
inline constexpr std::uint64_t NarrowCounts = std::numeric_limits<std::uint64_t>::max() / JumpTable<Rows>::Count;

// The running count of records behind the head of the queue, for one lane.
struct Queue {
    std::int64_t Sum = 0;  // records appended, less records taken, so far
    std::int64_t Most = 0; // the largest count shown so far

    // A record is taken and `appended` records are appended for it.
    void Take(std::int64_t appended)
    {
        Sum += appended - 1;
        if (appended > 0) Most = std::max(Most, Sum + 1);
    }
};

// What a walk works out besides the order of every level.
struct Wants {
    bool Games = false;   // take the census on the way (with Largest), and hand it over where the queue is settled
    bool Paths = false;   // keep what the move texts of the finished positions need (lane 0)
    bool Largest = false; // follow the queue's length
};

// keys[t] = min(keys[t], parent[t] << 7 | place[t]) for every lane. Keys stay
// below 2^31, so four lanes at a time can be compared as signed numbers.
template <int Lanes>
inline void LeastKeys(std::array<std::uint32_t, Lanes>& keys, const std::array<std::uint32_t, Lanes>& parent,
                      const std::array<std::uint32_t, Lanes>& place)
{
    std::size_t t = 0;
#if defined(__SSE2__)
    for (; t + 4 <= Lanes; t += 4) {
        const __m128i mine = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&keys[t]));
        const __m128i offered = _mm_or_si128(_mm_slli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&parent[t])), 7),
                                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(&place[t])));
        const __m128i larger = _mm_cmpgt_epi32(mine, offered);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&keys[t]),
                         _mm_or_si128(_mm_and_si128(larger, offered), _mm_andnot_si128(larger, mine)));
    }
#endif
    for (; t < Lanes; ++t) keys[t] = std::min(keys[t], parent[t] << 7 | place[t]);
}

// A lane's room to work in.
struct Workspace {
    std::vector<std::uint8_t> Degrees;  // the parents' degrees, in the lane's order
    std::vector<std::uint64_t> Order;   // the next level: least key << 32 | degree << 25 | index
    std::vector<std::uint64_t> Scratch; // for sorting
};

// A lane's jumps in its own order, as columns (see ColumnCount.h), for
// counting how many of a position's jumps come before a given place.
template <int Rows>
struct LaneColumns {
    static constexpr std::size_t Size = PaddedColumns(JumpTable<Rows>::Count);
    alignas(32) std::array<Mask32, Size> Need{};
    alignas(32) std::array<Mask32, Size> Allows{};
    std::array<Mask32, Size> Flip{}; // the jump at each place, as the holes it changes

    explicit LaneColumns(const JumpOrder<Rows>& order)
    {
        const auto& jumps = sweep::JumpMasksOf<Rows>();
        Need.fill(~Mask32{0});
        Allows.fill(1); // bit 0 is never set: padding never matches
        for (std::size_t j = 0; j < jumps.size(); ++j) {
            Need[order[j]] = jumps[j].Need;
            Allows[order[j]] = jumps[j].Allows;
            Flip[order[j]] = jumps[j].Need;
        }
    }

    // How many jumps that `mask` allows come before `place`.
    int Before(Mask32 mask, std::size_t place) const { return PassedOf(Need.data(), Allows.data(), mask, place); }
};

// Indices and degrees share 32 bits in a lane's lists.
inline constexpr int IndexBits = 25;
inline constexpr std::uint32_t IndexMask = (std::uint32_t{1} << IndexBits) - 1;

// What the search from a start gives that does not depend on its order.
struct Census {
    WalkFigures Figures;              // all but the largest queue
    std::vector<std::uint64_t> Jumps; // the jumps made from each level: the records of the next
    std::vector<std::vector<std::uint8_t>> Degrees; // the jumps each position allows, level by level, in mask order
};

// The records of each level, as a census gives them: level 0 holds the start,
// level m + 1 the jumps made from level m.
inline std::uint64_t RecordsOf(const std::vector<std::uint64_t>& jumps, std::size_t level)
{
    if (level == 0) return 1;
    return level - 1 < jumps.size() ? jumps[level - 1] : 0;
}

// Following the queue, a level's records can raise its largest count only if
// that level's records and the next's together exceed it: the count is the
// first at the level's start, and grows by no more than the second.
inline bool MayRaise(std::uint64_t records, std::uint64_t nextRecords, std::int64_t most)
{
    return records + nextRecords > static_cast<std::uint64_t>(most) + 1;
}

// Whether no level from `level` on can raise the largest count `most`.
inline bool Settled(const std::vector<std::uint64_t>& jumps, std::size_t level, std::int64_t most)
{
    for (std::size_t later = level; later <= jumps.size(); ++later)
        if (MayRaise(RecordsOf(jumps, later), RecordsOf(jumps, later + 1), most)) return false;
    return true;
}

// A census taken as far as a level: the figures, what each position allows
// and the jumps made, of the levels before; that level's positions, and the
// games that reach each of them.
struct PartCensus {
    Census Taken;
    std::size_t Level = 0;
    std::vector<Mask32> Masks;
    Chunked<std::uint64_t> Games;
};

template <int Lanes>
struct Result {
    WalkFigures Figures;                       // LargestUpper of lane 0
    std::array<std::uint64_t, Lanes> Largest{}; // LargestUpper of each lane
    // With paths kept: for each level, each position's least key in lane 0's
    // order, the positions in that order; and where the finished positions are.
    std::vector<std::vector<std::uint32_t>> ParentKeys;
    std::vector<std::pair<int, std::uint32_t>> Ends; // level and place of each finished position
    // Taking the census: the census as far as the walk went. The largest
    // queues stand when no level from there on can raise them (see Settled).
    PartCensus Rest;
};

// Walks from `start` in each lane's order. Following the queue takes the
// census of the same start, or takes it on the way (Want.Games), and gives
// no figure but the largest queues and, taking it, the census so far.
template <int Rows, int Lanes, Wants Want>
Result<Lanes> Walk(Mask32 start, const std::array<JumpOrder<Rows>, Lanes>& orders, Progress& progress,
                   std::string_view task, const Census* known = nullptr)
{
    static_assert(JumpTable<Rows>::Count <= 128, "a jump's place fits in 7 bits, a degree too");
    static_assert(!Want.Largest || !Want.Paths, "one walk, one purpose");
    static_assert(!Want.Games || Want.Largest, "the census is taken on the way for the queue");
    using Keys = std::array<std::uint32_t, Lanes>;
    using Item = Entry<Lanes, Want.Games>;
    constexpr std::size_t Count = JumpTable<Rows>::Count;
    constexpr std::size_t Ahead = 16; // how far ahead writes at random are announced

    std::vector<LaneColumns<Rows>> columns;
    for (const auto& order : orders) columns.emplace_back(order);
    // Each jump's place in every lane, side by side.
    std::array<Keys, Count> places{};
    for (std::size_t j = 0; j < Count; ++j)
        for (std::size_t t = 0; t < Lanes; ++t) places[j][t] = orders[t][j];

    Result<Lanes> result;
    WalkFigures& figures = result.Figures;
    figures.Fewest = std::numeric_limits<int>::max();

    // The census, known or taken on the way.
    Census taken;
    const std::vector<std::uint64_t>& census = known != nullptr ? known->Jumps : taken.Jumps;
    // What each position of a level allows: from the census when there is one.
    const auto DegreesAt = [&](int level, std::span<const Mask32> of) {
        return known != nullptr ? known->Degrees[static_cast<std::size_t>(level)] : sweep::Degrees<Rows>(of);
    };
    // Taking the census: the games that reach each position of the level.
    Chunked<std::uint64_t> paths;
    if constexpr (Want.Games) paths.push_back(1);

    // The current level, sorted by mask: what each position allows and its
    // place in each lane's order.
    std::vector<Mask32> masks{start};
    std::vector<Mask32> spareMasks;
    std::vector<std::uint8_t> degrees = DegreesAt(0, masks);
    Chunked<Keys> keys;
    keys.push_back(Keys{});

    std::array<Queue, Lanes> queues{};
    for (Queue& queue : queues) queue.Take(degrees[0]);
    figures.Queued = 1;
    if constexpr (Want.Paths) result.ParentKeys.emplace_back(1, 0);

    // Following the queue, a level's records can raise a lane's largest count
    // only if that level's records and the next's together exceed it: the
    // count is the first at the level's start, and grows by no more than
    // the second. A lane that no level to come can raise is done.
    const auto Raises = [&](std::size_t t, std::size_t level) {
        return MayRaise(RecordsOf(census, level), RecordsOf(census, level + 1), queues[t].Most);
    };
    const auto Done = [&](std::size_t t, std::size_t level) { return Settled(census, level, queues[t].Most); };
    std::array<bool, Lanes> ranked{}; // the lanes whose records at the next level are followed
    std::array<bool, Lanes> live{};   // the lanes still in need of the levels' order
    live.fill(true);

    Item identity{};
    identity.Key.fill(std::numeric_limits<std::int32_t>::max()); // above every key
    std::vector<Workspace> rooms(std::min<std::size_t>(sweep::Workers(), Lanes));

    [[maybe_unused]] bool handedOver = false;
    int level = 0;
    for (;; ++level) {
        figures.Expanded += masks.size();
        for (std::size_t i = 0; i < masks.size(); ++i) {
            if (degrees[i] != 0) continue;
            const int pegs = std::popcount(masks[i]);
            figures.Finish(pegs);
            if constexpr (Want.Paths) result.Ends.emplace_back(level, keys[i][0]);
            if constexpr (Want.Games) {
                figures.Games += paths[i];
                if (pegs == 1) figures.OnePegGames += paths[i];
            }
        }
        if constexpr (Want.Games) taken.Degrees.push_back(degrees);
        progress.Report(ProgressReport{task, level, figures.Expanded, 0, {}});

        const auto next = static_cast<std::size_t>(level) + 1;
        if constexpr (!Want.Games && Want.Largest) {
            for (std::size_t t = 0; t < Lanes; ++t) {
                live[t] = live[t] && !Done(t, next);
                ranked[t] = live[t] && Raises(t, next);
            }
            if (std::none_of(live.begin(), live.end(), [](bool l) { return l; })) break;
        }

        std::vector<Mask32> nextMasks = std::move(spareMasks);
        nextMasks.clear();
        nextMasks.reserve(masks.size() * 2);
        Chunked<Keys> nextKeys;
        Chunked<std::uint64_t> nextPaths;
        [[maybe_unused]] std::uint64_t mostPaths = 0;
        const std::uint64_t jumps = sweep::Forward<Rows>(
            masks, identity,
            [&](Item& entry, std::size_t parent, int jump) {
                LeastKeys<Lanes>(entry.Key, keys[parent], places[static_cast<std::size_t>(jump)]);
                if constexpr (Want.Games) entry.Paths += paths[parent];
            },
            [&](Mask32 mask, const Item& entry) {
                nextMasks.push_back(mask);
                nextKeys.push_back(entry.Key);
                if constexpr (Want.Games) {
                    nextPaths.push_back(entry.Paths);
                    mostPaths = std::max(mostPaths, entry.Paths);
                }
            },
            sweep::Unchanged,
            [&](std::size_t parent) {
                __builtin_prefetch(&keys[parent]);
                if constexpr (Want.Games) __builtin_prefetch(&paths[parent]);
            });
        figures.Queued += jumps;
        if (Want.Games && jumps != 0) taken.Jumps.push_back(jumps);
        if (nextMasks.empty()) break;
        if (std::max(masks.size(), nextMasks.size()) > IndexMask)
            throw std::length_error("a level of the search is too large to order");
        std::vector<std::uint8_t> nextDegrees = DegreesAt(level + 1, nextMasks);
        [[maybe_unused]] std::uint64_t afterNext = 0; // the records of the level after next
        if constexpr (Want.Games) {
            for (const std::uint8_t degree : nextDegrees) afterNext += degree;
            for (std::size_t t = 0; t < Lanes; ++t) ranked[t] = MayRaise(jumps, afterNext, queues[t].Most);
            // The census goes on alone from the first level whose records
            // raise no lane, or whose games might not fit in 64 bits.
            if (std::none_of(ranked.begin(), ranked.end(), [](bool r) { return r; }) || mostPaths > NarrowCounts<Rows>) {
                result.Rest.Level = next;
                result.Rest.Masks = std::move(nextMasks);
                result.Rest.Games = std::move(nextPaths);
                handedOver = true;
                break;
            }
        } else {
            afterNext = RecordsOf(census, next + 1);
        }

        std::vector<std::size_t> lanes;
        for (std::size_t t = 0; t < Lanes; ++t)
            if (live[t]) lanes.push_back(t);
        // A lane's work on the level: with `split`, a lane that works alone
        // shares out what it can among the sweep's threads.
        const auto Follow = [&](std::size_t t, Workspace& room, bool split) {
            Queue& queue = queues[t];
            // What each parent allows, in this lane's order, and the next level,
            // each with what it allows, sorted into this lane's order.
            if (ranked[t]) {
                room.Degrees.resize(masks.size());
                sweep::Pieces(masks.size(), split, [&](std::size_t begin, std::size_t end) {
                    for (std::size_t i = begin; i < end; ++i) room.Degrees[keys[i][t]] = degrees[i];
                });
            }
            room.Order.resize(nextMasks.size());
            sweep::Pieces(nextMasks.size(), split, [&](std::size_t begin, std::size_t end) {
                for (std::size_t q = begin; q < end; ++q)
                    room.Order[q] = std::uint64_t{nextKeys[q][t]} << 32 | std::uint64_t{nextDegrees[q]} << IndexBits | q;
            });
            sweep::SortByHighBits(room.Order, room.Scratch, split);
            const std::vector<std::uint64_t>& order = room.Order;

            if (ranked[t]) {
                // The records of the next level, parent by parent: a parent's
                // jumps in this lane's order, the first records among them
                // where their ranks (among the jumps its position allows) put
                // them, the rest repeats. With the count S at the start of a
                // parent's block, its i-th first record (from 1), of rank r,
                // shows S + A - r on being taken, A what the first i append.
                // The block leaves S + (all they append) - (its records).
                //
                // Only the largest count matters, and a rank is costly to
                // work out; but it is at least i - 1, and it leaves room for
                // the first records after it below the block's end. A first
                // pass takes, with each rank at its highest, the largest count
                // that the queue surely shows; the second works out the rank
                // only of a first record that could show more.
                const auto Blocks = [&](auto&& visit) {
                    std::int64_t sum = queue.Sum;
                    std::size_t at = 0;
                    for (std::uint32_t place = 0; place < room.Degrees.size(); ++place) {
                        const std::size_t first = at;
                        for (; at < order.size() && order[at] >> 39 == place; ++at) {}
                        sum += visit(sum, first, at, static_cast<std::int64_t>(room.Degrees[place]));
                    }
                    return sum;
                };
                const auto Appends = [&](std::size_t at) { return static_cast<std::int64_t>((order[at] >> IndexBits) & 127); };
                std::int64_t most = queue.Most;
                Blocks([&](std::int64_t sum, std::size_t first, std::size_t end, std::int64_t records) {
                    std::int64_t appended = 0;
                    for (std::size_t at = first; at < end; ++at) {
                        appended += Appends(at);
                        if (Appends(at) > 0)
                            most = std::max(most, sum + appended - (records - static_cast<std::int64_t>(end - at)));
                    }
                    return appended - records;
                });
                queue.Sum = Blocks([&](std::int64_t sum, std::size_t first, std::size_t end, std::int64_t records) {
                    std::int64_t appended = 0;
                    for (std::size_t at = first; at < end; ++at) {
                        appended += Appends(at);
                        if (Appends(at) == 0 || sum + appended - static_cast<std::int64_t>(at - first) <= most) continue;
                        const auto place = static_cast<std::size_t>((order[at] >> 32) & 127);
                        const Mask32 parent = nextMasks[order[at] & IndexMask] ^ columns[t].Flip[place];
                        most = std::max(most, sum + appended - columns[t].Before(parent, place));
                    }
                    return appended - records;
                });
                queue.Most = most;
            } else if constexpr (Want.Largest) {
                // Passed over: once a level's records are through, the next
                // level's wait in the queue, whatever the order.
                queue.Sum = static_cast<std::int64_t>(afterNext) - 1;
            }

            // Each position's place in this lane's order, for the next level.
            std::vector<std::uint32_t> parentKeys;
            if (Want.Paths && t == 0) parentKeys.resize(order.size());
            sweep::Pieces(order.size(), split, [&](std::size_t begin, std::size_t end) {
                for (std::size_t place = begin; place < end; ++place) {
                    if (place + Ahead < end) __builtin_prefetch(&nextKeys[order[place + Ahead] & IndexMask][t], 1);
                    nextKeys[order[place] & IndexMask][t] = static_cast<std::uint32_t>(place);
                    if (Want.Paths && t == 0) parentKeys[place] = static_cast<std::uint32_t>(order[place] >> 32);
                }
            });
            if constexpr (Want.Paths)
                if (t == 0) result.ParentKeys.push_back(std::move(parentKeys));
        };
        // Lanes side by side, a thread each, as far as they share the threads
        // out evenly; the rest one after the other, each with every thread.
        const std::size_t workers = sweep::Workers();
        const std::size_t sideBySide = lanes.size() / workers * workers;
        sweep::RunChunks(sideBySide, [&](unsigned worker, std::size_t chunk) { Follow(lanes[chunk], rooms[worker], false); });
        for (std::size_t chunk = sideBySide; chunk < lanes.size(); ++chunk) Follow(lanes[chunk], rooms[0], workers > 1);

        spareMasks = std::move(masks);
        masks = std::move(nextMasks);
        keys = std::move(nextKeys);
        degrees = std::move(nextDegrees);
        if constexpr (Want.Games) paths = std::move(nextPaths);
    }

    if constexpr (Want.Games) {
        if (!handedOver) result.Rest.Level = static_cast<std::size_t>(level) + 1; // the search has no level more
        taken.Figures = figures;
        result.Rest.Taken = std::move(taken);
    }

    for (std::size_t t = 0; t < Lanes; ++t)
        result.Largest[t] = static_cast<std::uint64_t>(std::max<std::int64_t>(queues[t].Most, 0));
    figures.LargestUpper = result.Largest[0];
    if (figures.Finished == 0) figures.Fewest = 0;
    keys.clear();
    Chunked<Keys>::Release();
    return result;
}

// The move text to the position at `place` of `level`, from the keys kept by a walk in table order.
template <int Rows>
std::string MovesTo(const std::vector<std::vector<std::uint32_t>>& parentKeys, int level, std::uint32_t place)
{
    std::vector<int> jumps;
    for (int at = level; at > 0; --at) {
        const std::uint32_t key = parentKeys[static_cast<std::size_t>(at)][place];
        jumps.push_back(static_cast<int>(key & 127));
        place = key >> 7;
    }
    std::string moves;
    for (auto jump = jumps.rbegin(); jump != jumps.rend(); ++jump)
        AppendMove(moves, JumpTable<Rows>::All[static_cast<std::size_t>(*jump)]);
    return moves;
}

} // namespace walk

} // namespace pegmoor
