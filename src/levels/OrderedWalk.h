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

// Walks from `start` in each lane's order, a level at a time: the finished
// positions of a level are tallied, the next level is swept from it, and each
// lane puts the next level in its own order (following its queue on the way).
template <int Rows, int Lanes, Wants Want>
class Walker {
    static_assert(JumpTable<Rows>::Count <= 128, "a jump's place fits in 7 bits, a degree too");
    static_assert(!Want.Largest || !Want.Paths, "one walk, one purpose");
    static_assert(!Want.Games || Want.Largest, "the census is taken on the way for the queue");
    using Keys = std::array<std::uint32_t, Lanes>;
    using Item = Entry<Lanes, Want.Games>;
    static constexpr std::size_t Count = JumpTable<Rows>::Count;
    static constexpr std::size_t Ahead = 16; // how far ahead writes at random are announced

public:
    Walker(Mask32 start, const std::array<JumpOrder<Rows>, Lanes>& orders, Progress& progress, std::string_view task,
           const Census* known)
        : progress_(progress), task_(task), known_(known), census_(known != nullptr ? known->Jumps : taken_.Jumps),
          masks_{start}, rooms_(std::min<std::size_t>(sweep::Workers(), Lanes))
    {
        for (const auto& order : orders) columns_.emplace_back(order);
        for (std::size_t j = 0; j < Count; ++j)
            for (std::size_t t = 0; t < Lanes; ++t) places_[j][t] = orders[t][j];
        Figures().Fewest = std::numeric_limits<int>::max();
        if constexpr (Want.Games) paths_.push_back(1);
        degrees_ = DegreesAt(0, masks_);
        keys_.push_back(Keys{});
        for (Queue& queue : queues_) queue.Take(degrees_[0]);
        Figures().Queued = 1;
        if constexpr (Want.Paths) result_.ParentKeys.emplace_back(1, 0);
        live_.fill(true);
        identity_.Key.fill(std::numeric_limits<std::int32_t>::max()); // above every key
    }

    Result<Lanes> Run()
    {
        for (;; ++level_) {
            TallyLevel();
            if constexpr (!Want.Games && Want.Largest)
                if (!PickLanes()) break;
            if (SweepNext() == 0) break;
            if constexpr (Want.Games)
                if (HandOver()) break;
            OrderNext();
            Advance();
        }
        return Finish();
    }

private:
    WalkFigures& Figures() { return result_.Figures; }

    // What each position of a level allows: from the census when there is one.
    std::vector<std::uint8_t> DegreesAt(int level, std::span<const Mask32> of) const
    {
        return known_ != nullptr ? known_->Degrees[static_cast<std::size_t>(level)] : sweep::Degrees<Rows>(of);
    }

    // Following the queue, a level's records can raise a lane's largest count
    // only if that level's records and the next's together exceed it: the
    // count is the first at the level's start, and grows by no more than
    // the second. A lane that no level to come can raise is done.
    bool Raises(std::size_t t, std::size_t level) const
    {
        return MayRaise(RecordsOf(census_, level), RecordsOf(census_, level + 1), queues_[t].Most);
    }
    bool Done(std::size_t t, std::size_t level) const { return Settled(census_, level, queues_[t].Most); }

    // The finished positions of the current level, and what the census keeps of it.
    void TallyLevel()
    {
        Figures().Expanded += masks_.size();
        for (std::size_t i = 0; i < masks_.size(); ++i) {
            if (degrees_[i] != 0) continue;
            const int pegs = std::popcount(masks_[i]);
            Figures().Finish(pegs);
            if constexpr (Want.Paths) result_.Ends.emplace_back(level_, keys_[i][0]);
            if constexpr (Want.Games) {
                Figures().Games += paths_[i];
                if (pegs == 1) Figures().OnePegGames += paths_[i];
            }
        }
        if constexpr (Want.Games) taken_.Degrees.push_back(degrees_);
        progress_.Report(ProgressReport{task_, level_, Figures().Expanded, 0, {}});
    }

    // With the census known: which lanes still need the levels' order, and
    // which follow their queue through the next level. False when none is left.
    bool PickLanes()
    {
        const auto next = static_cast<std::size_t>(level_) + 1;
        for (std::size_t t = 0; t < Lanes; ++t) {
            live_[t] = live_[t] && !Done(t, next);
            ranked_[t] = live_[t] && Raises(t, next);
        }
        return std::any_of(live_.begin(), live_.end(), [](bool l) { return l; });
    }

    // Every jump from the current level: the next level's positions, each
    // with its least key in every lane (and the games that reach it). Gives
    // the jumps made, 0 when the search has no level more.
    std::uint64_t SweepNext()
    {
        // Built in locals and kept only when done, so that the sweep's writes
        // are seen not to touch the current level it reads.
        std::vector<Mask32> nextMasks = std::move(spareMasks_);
        nextMasks.clear();
        nextMasks.reserve(masks_.size() * 2);
        Chunked<Keys> nextKeys;
        Chunked<std::uint64_t> nextPaths;
        std::uint64_t mostPaths = 0;
        const Chunked<Keys>& keys = keys_;
        const Chunked<std::uint64_t>& paths = paths_;
        const std::array<Keys, Count>& places = places_;
        jumps_ = sweep::Forward<Rows>(
            masks_, identity_,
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
        Figures().Queued += jumps_;
        if (Want.Games && jumps_ != 0) taken_.Jumps.push_back(jumps_);
        nextMasks_ = std::move(nextMasks);
        nextKeys_ = std::move(nextKeys);
        nextPaths_ = std::move(nextPaths);
        mostPaths_ = mostPaths;
        if (nextMasks_.empty()) return 0;
        if (std::max(masks_.size(), nextMasks_.size()) > IndexMask)
            throw std::length_error("a level of the search is too large to order");
        nextDegrees_ = DegreesAt(level_ + 1, nextMasks_);
        if constexpr (!Want.Games) afterNext_ = RecordsOf(census_, static_cast<std::size_t>(level_) + 2);
        return jumps_;
    }

    // Taking the census on the way: the census goes on alone from the first
    // level whose records raise no lane, or whose games might not fit in 64
    // bits. True when the walk hands it over there.
    bool HandOver()
    {
        afterNext_ = 0;
        for (const std::uint8_t degree : nextDegrees_) afterNext_ += degree;
        for (std::size_t t = 0; t < Lanes; ++t) ranked_[t] = MayRaise(jumps_, afterNext_, queues_[t].Most);
        if (std::any_of(ranked_.begin(), ranked_.end(), [](bool r) { return r; }) && mostPaths_ <= NarrowCounts<Rows>)
            return false;
        result_.Rest.Level = static_cast<std::size_t>(level_) + 1;
        result_.Rest.Masks = std::move(nextMasks_);
        result_.Rest.Games = std::move(nextPaths_);
        handedOver_ = true;
        return true;
    }

    // Lanes side by side, a thread each, as far as they share the threads out
    // evenly; the rest one after the other, each with every thread.
    void OrderNext()
    {
        std::vector<std::size_t> lanes;
        for (std::size_t t = 0; t < Lanes; ++t)
            if (live_[t]) lanes.push_back(t);
        const std::size_t workers = sweep::Workers();
        const std::size_t sideBySide = lanes.size() / workers * workers;
        sweep::RunChunks(sideBySide, [&](unsigned worker, std::size_t chunk) { Follow(lanes[chunk], rooms_[worker], false); });
        for (std::size_t chunk = sideBySide; chunk < lanes.size(); ++chunk) Follow(lanes[chunk], rooms_[0], workers > 1);
    }

    // A lane's work on the level: with `split`, a lane that works alone
    // shares out what it can among the sweep's threads.
    void Follow(std::size_t t, Workspace& room, bool split)
    {
        // What each parent allows, in this lane's order, and the next level,
        // each with what it allows, sorted into this lane's order.
        if (ranked_[t]) {
            room.Degrees.resize(masks_.size());
            sweep::Pieces(masks_.size(), split, [&](std::size_t begin, std::size_t end) {
                for (std::size_t i = begin; i < end; ++i) room.Degrees[keys_[i][t]] = degrees_[i];
            });
        }
        room.Order.resize(nextMasks_.size());
        sweep::Pieces(nextMasks_.size(), split, [&](std::size_t begin, std::size_t end) {
            for (std::size_t q = begin; q < end; ++q)
                room.Order[q] = std::uint64_t{nextKeys_[q][t]} << 32 | std::uint64_t{nextDegrees_[q]} << IndexBits | q;
        });
        sweep::SortByHighBits(room.Order, room.Scratch, split);

        if (ranked_[t]) {
            CountQueue(t, room);
        } else if constexpr (Want.Largest) {
            // Passed over: once a level's records are through, the next
            // level's wait in the queue, whatever the order.
            queues_[t].Sum = static_cast<std::int64_t>(afterNext_) - 1;
        }
        PlaceNext(t, room.Order, split);
    }

    // The records of the next level, parent by parent: a parent's jumps in
    // this lane's order, the first records among them where their ranks (among
    // the jumps its position allows) put them, the rest repeats. With the
    // count S at the start of a parent's block, its i-th first record (from
    // 1), of rank r, shows S + A - r on being taken, A what the first i
    // append. The block leaves S + (all they append) - (its records).
    //
    // Only the largest count matters, and a rank is costly to work out; but it
    // is at least i - 1, and it leaves room for the first records after it
    // below the block's end. A first pass takes, with each rank at its
    // highest, the largest count that the queue surely shows; the second works
    // out the rank only of a first record that could show more.
    void CountQueue(std::size_t t, const Workspace& room)
    {
        Queue& queue = queues_[t];
        const std::vector<std::uint64_t>& order = room.Order;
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
                const Mask32 parent = nextMasks_[order[at] & IndexMask] ^ columns_[t].Flip[place];
                most = std::max(most, sum + appended - columns_[t].Before(parent, place));
            }
            return appended - records;
        });
        queue.Most = most;
    }

    // Each position's place in lane t's order, for the next level; with paths
    // kept, lane 0's parent keys in that order too.
    void PlaceNext(std::size_t t, const std::vector<std::uint64_t>& order, bool split)
    {
        const bool keep = Want.Paths && t == 0;
        std::vector<std::uint32_t> parentKeys;
        if (keep) parentKeys.resize(order.size());
        sweep::Pieces(order.size(), split, [&](std::size_t begin, std::size_t end) {
            for (std::size_t place = begin; place < end; ++place) {
                if (place + Ahead < end) __builtin_prefetch(&nextKeys_[order[place + Ahead] & IndexMask][t], 1);
                nextKeys_[order[place] & IndexMask][t] = static_cast<std::uint32_t>(place);
                if (keep) parentKeys[place] = static_cast<std::uint32_t>(order[place] >> 32);
            }
        });
        if (keep) result_.ParentKeys.push_back(std::move(parentKeys));
    }

    // The next level becomes the current one; its old room is kept for the level after.
    void Advance()
    {
        spareMasks_ = std::move(masks_);
        masks_ = std::move(nextMasks_);
        keys_ = std::move(nextKeys_);
        degrees_ = std::move(nextDegrees_);
        if constexpr (Want.Games) paths_ = std::move(nextPaths_);
    }

    Result<Lanes> Finish()
    {
        if constexpr (Want.Games) {
            if (!handedOver_) result_.Rest.Level = static_cast<std::size_t>(level_) + 1; // the search has no level more
            taken_.Figures = Figures();
            result_.Rest.Taken = std::move(taken_);
        }
        for (std::size_t t = 0; t < Lanes; ++t)
            result_.Largest[t] = static_cast<std::uint64_t>(std::max<std::int64_t>(queues_[t].Most, 0));
        Figures().LargestUpper = result_.Largest[0];
        if (Figures().Finished == 0) Figures().Fewest = 0;
        keys_.clear();
        nextKeys_.clear();
        Chunked<Keys>::Release();
        return std::move(result_);
    }

    Progress& progress_;
    std::string_view task_;
    const Census* known_;
    Census taken_; // the census taken on the way
    Result<Lanes> result_;
    const std::vector<std::uint64_t>& census_; // the jumps made from each level, known or taken
    std::vector<LaneColumns<Rows>> columns_;
    std::array<Keys, Count> places_{}; // each jump's place in every lane, side by side

    // The current level, sorted by mask: what each position allows, its place
    // in each lane's order, and (taking the census) the games that reach it.
    int level_ = 0;
    std::vector<Mask32> masks_;
    std::vector<std::uint8_t> degrees_;
    Chunked<Keys> keys_;
    Chunked<std::uint64_t> paths_;
    std::vector<Mask32> spareMasks_;

    // The next level, as the sweep gives it.
    std::vector<Mask32> nextMasks_;
    std::vector<std::uint8_t> nextDegrees_;
    Chunked<Keys> nextKeys_;
    Chunked<std::uint64_t> nextPaths_;
    std::uint64_t jumps_ = 0;     // the jumps made from the current level: the next level's records
    std::uint64_t afterNext_ = 0; // the records of the level after next
    std::uint64_t mostPaths_ = 0;

    std::array<Queue, Lanes> queues_{};
    std::array<bool, Lanes> ranked_{}; // the lanes whose records at the next level are followed
    std::array<bool, Lanes> live_{};   // the lanes still in need of the levels' order
    Item identity_{};
    std::vector<Workspace> rooms_;
    bool handedOver_ = false;
};

// Walks from `start` in each lane's order. Following the queue takes the
// census of the same start, or takes it on the way (Want.Games), and gives
// no figure but the largest queues and, taking it, the census so far.
template <int Rows, int Lanes, Wants Want>
Result<Lanes> Walk(Mask32 start, const std::array<JumpOrder<Rows>, Lanes>& orders, Progress& progress,
                   std::string_view task, const Census* known = nullptr)
{
    return Walker<Rows, Lanes, Want>(start, orders, progress, task, known).Run();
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
