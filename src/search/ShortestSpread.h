#pragma once

// The search spread over the ranks of a job: who stores what, the look-ups
// every rank makes alike, and how the ranks agree.

#include "ShortestSearch.h"

#include <cstring>
#include <string>
#include <type_traits>

namespace pegmoor::shortest {

namespace wire {

// Plain values and arrays of them, as bytes between ranks of one build.
template <typename Value>
void Put(std::string& bytes, const Value& value)
{
    static_assert(std::is_trivially_copyable_v<Value>);
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <typename Value>
void PutAll(std::string& bytes, const std::vector<Value>& values)
{
    Put(bytes, static_cast<std::uint64_t>(values.size()));
    if (!values.empty()) bytes.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(Value));
}

class Reader {
public:
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}
    bool AtEnd() const { return at_ >= bytes_.size(); }

    template <typename Value>
    Value Get()
    {
        Value value{};
        if (at_ + sizeof value > bytes_.size()) throw std::logic_error("a rank sent less than it should");
        std::memcpy(&value, bytes_.data() + at_, sizeof value);
        at_ += sizeof value;
        return value;
    }

    template <typename Value>
    std::vector<Value> GetAll()
    {
        const auto count = Get<std::uint64_t>();
        if (count > (bytes_.size() - at_) / sizeof(Value)) throw std::logic_error("a rank sent less than it should");
        std::vector<Value> values(count);
        if (count != 0) std::memcpy(values.data(), bytes_.data() + at_, count * sizeof(Value));
        at_ += count * sizeof(Value);
        return values;
    }

private:
    const std::string& bytes_;
    std::size_t at_ = 0;
};

} // namespace wire

template <int Rows>
auto ShortestSearch<Rows>::OwnerOf(Mask key) const -> int
{
    if (!spread_) return 0;
    // A hash of its own, apart from the ones that place a position among
    // the table's parts and slots, so that each rank's share still spreads
    // over every part.
    std::uint64_t hash = bits::Fold(key);
    hash ^= hash >> 31;
    hash *= 0x94D049BB133111EBULL;
    hash ^= hash >> 32;
    return static_cast<int>(hash % static_cast<std::uint64_t>(exchange_->Ranks()));
}

template <int Rows>
auto ShortestSearch<Rows>::PutStored(std::string& bytes, std::uint64_t at, std::int32_t tag, Mask data) -> void
{
    wire::Put(bytes, at);
    wire::Put(bytes, tag);
    wire::Put(bytes, data);
}

template <int Rows>
template <typename Each>
auto ShortestSearch<Rows>::EachStored(const std::string& bytes, Each&& each) -> void
{
    wire::Reader read(bytes);
    while (!read.AtEnd()) {
        const auto at = read.Get<std::uint64_t>();
        const auto tag = read.Get<std::int32_t>();
        const auto data = read.Get<Mask>();
        each(at, Looked{true, tag, data});
    }
}

template <int Rows>
auto ShortestSearch<Rows>::LookUp(const std::vector<Mask>& keys) -> std::vector<Looked>
{
    std::vector<Looked> looked(keys.size());
    std::string mine;
    for (std::size_t at = 0; at < keys.size(); ++at) {
        if (!Owns(keys[at])) continue;
        const auto entry = back_.Find(keys[at]);
        if (entry.Key == nullptr) continue;
        looked[at] = Looked{true, entry.Tag(), *entry.Data};
        if (spread_) PutStored(mine, at, static_cast<std::int32_t>(entry.Tag()), *entry.Data);
    }
    if (!spread_) return looked;
    for (const std::string& theirs : exchange_->AllGather(mine))
        EachStored(theirs, [&](std::uint64_t at, const Looked& stored) {
            if (at < looked.size()) looked[at] = stored;
        });
    return looked;
}

template <int Rows>
template <typename Entry>
auto ShortestSearch<Rows>::SendAway(std::vector<std::vector<std::vector<Entry>>>& away, Waiting<Entry>* emptied)
    -> std::vector<std::string>
{
    const auto ranks = static_cast<std::size_t>(exchange_->Ranks());
    std::uint64_t sent = 0;
    const GivesBack giveSent{budget_, sent};
    std::vector<std::string> outgoing(ranks);
    Together([&] {
        for (std::size_t rank = 0; rank < ranks; ++rank) {
            std::size_t length = 0;
            for (const auto& ofThread : away) length += ofThread[rank].size() * sizeof(Entry);
            if (!budget_.Take(length)) throw MemoryLimitReached();
            sent += length;
            outgoing[rank].reserve(length);
            for (auto& ofThread : away) {
                outgoing[rank].append(reinterpret_cast<const char*>(ofThread[rank].data()), ofThread[rank].size() * sizeof(Entry));
                if (emptied != nullptr) emptied->Release(ofThread[rank]);
            }
        }
    });
    return exchange_->AllToAll(std::move(outgoing));
}

template <int Rows>
template <typename Each>
auto ShortestSearch<Rows>::StoredAmong(std::size_t runs, Each&& each) -> Among
{
    struct Hit {
        std::uint64_t At; // the place within its run
        std::int32_t Tag;
        Mask Data;
    };
    std::vector<std::vector<Hit>> hits(runs);
    Among among;
    among.Starts.assign(runs + 1, 0);
    Together([&] {
        OnThreads(runs, [&](std::size_t run) {
            std::uint64_t place = 0;
            each(run, [&](Mask key) {
                const std::uint64_t at = place++;
                if (!Owns(key) || !sketch_.MayHold(key)) return;
                const auto entry = back_.Find(key);
                if (entry.Key != nullptr) hits[run].push_back(Hit{at, static_cast<std::int32_t>(entry.Tag()), *entry.Data});
            });
            among.Starts[run + 1] = place;
        });
    });
    for (std::size_t run = 0; run < runs; ++run) among.Starts[run + 1] += among.Starts[run];
    std::string mine;
    for (std::size_t run = 0; run < runs; ++run)
        for (const Hit& hit : hits[run]) PutStored(mine, among.Starts[run] + hit.At, hit.Tag, hit.Data);
    for (const std::string& theirs : exchange_->AllGather(mine))
        EachStored(theirs, [&](std::uint64_t at, const Looked& stored) { among.Stored.emplace_back(at, stored); });
    std::sort(among.Stored.begin(), among.Stored.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    among.Starts.pop_back();
    return among;
}

template <int Rows>
template <typename Work>
auto ShortestSearch<Rows>::Together(Work&& work) -> void
{
    if (!spread_) {
        work();
        return;
    }
    enum : std::uint64_t { Went = 0, Memory = 1, Stop = 2, Unkept = 3 };
    std::uint64_t how = Went;
    std::string unkept = "another rank could not keep its checkpoint";
    try {
        work();
    } catch (const MemoryLimitReached&) {
        how = Memory;
    } catch (const std::bad_alloc&) {
        how = Memory;
    } catch (const stop::Requested&) {
        how = Stop;
    } catch (const CheckpointError& failed) {
        how = Unkept;
        unkept = failed.what();
    }
    how = exchange_->Max(how);
    if (how == Unkept) throw CheckpointError(unkept);
    if (how == Stop) throw stop::Requested();
    if (how == Memory) throw MemoryLimitReached();
}

template <int Rows>
auto ShortestSearch<Rows>::WholeLevels() -> bool
{
    std::uint64_t all = 0;
    for (const std::uint64_t size : levelSizes_) all += size;
    // As a level is counted when it is stored: a slot and its share of the empty ones.
    const double bytes = static_cast<double>(all - std::min(all, back_.size())) * 2 * (sizeof(Mask) * 2);
    if (!exchange_->All(bytes <= static_cast<double>(budget_.Limit() - budget_.Used()) / 4)) return false;
    // The sketch holds the whole levels already. Where the room runs out
    // after all, a rank meets what it has: its share and some of the others'.
    return ShareLevels(*exchange_);
}

template <int Rows>
auto ShortestSearch<Rows>::FirstOfAll(Worker& worker, bool found) -> bool
{
    if (!spread_) return found;
    std::string mine;
    if (found) {
        wire::PutAll(mine, worker.Order);
        wire::Put(mine, worker.Start);
        wire::PutAll(mine, worker.Path);
        wire::Put(mine, worker.Meets.Board);
        wire::Put(mine, worker.Meets.Landed);
        wire::Put(mine, static_cast<std::int32_t>(worker.Meets.Level));
        wire::Put(mine, static_cast<std::uint8_t>(worker.Meets.Merged));
    }
    const std::vector<std::string> all = exchange_->AllGather(mine);
    int first = -1;
    std::vector<std::uint32_t> least;
    for (std::size_t rank = 0; rank < all.size(); ++rank) {
        if (all[rank].empty()) continue;
        wire::Reader read(all[rank]);
        std::vector<std::uint32_t> order = read.GetAll<std::uint32_t>();
        if (first < 0 || order < least) {
            first = static_cast<int>(rank);
            least = std::move(order);
        }
    }
    if (first < 0) return false;
    wire::Reader read(all[static_cast<std::size_t>(first)]);
    worker.Order = read.GetAll<std::uint32_t>();
    worker.Start = read.Get<Mask>();
    worker.Path = read.GetAll<Id>();
    worker.Meets.Board = read.Get<Mask>();
    worker.Meets.Landed = read.Get<Mask>();
    worker.Meets.Level = read.Get<std::int32_t>();
    worker.Meets.Merged = read.Get<std::uint8_t>() != 0;
    worker.Found = true;
    return true;
}

} // namespace pegmoor::shortest
