#pragma once

#include "Budget.h"
#include "Bits.h"
#include "LargeArray.h"

#include <cstdint>
#include <bit>
#include <memory>
#include <type_traits>
#include <utility>

// Positions in open addressing, for the searches of large boards. A position
// is a mask, a word of 64 bits (a board has at most 55 holes, bits 1 to 55)
// or of 128 (at most 78), whose top eight bits are free: they hold a small
// number of the table's user, such as a depth. An entry may carry a value beside it. The table grows when it is
// 70 % full, asking its budget first.

namespace pegmoor {

struct NoValue {};

template <typename Value = NoValue, typename Word = std::uint64_t>
class PositionTable {
public:
    static constexpr int TagShift = static_cast<int>(sizeof(Word)) * 8 - 8;
    static constexpr Word MaskBits = (Word{1} << TagShift) - 1;
    static constexpr bool Valued = !std::is_same_v<Value, NoValue>;

    explicit PositionTable(MemoryBudget& budget, std::size_t capacity = 1 << 12) : budget_(budget)
    {
        Allocate(capacity);
    }
    ~PositionTable() { budget_.Give(Bytes()); }
    PositionTable(const PositionTable&) = delete;
    PositionTable& operator=(const PositionTable&) = delete;

    struct Entry {
        Word* Key; // the mask, and the tag in the top byte
        Value* Data;
        std::uint8_t Tag() const { return static_cast<std::uint8_t>(*Key >> TagShift); }
        void SetTag(std::uint8_t tag) { *Key = (*Key & MaskBits) | Word{tag} << TagShift; }
    };

    // The entry of `mask`, or one with a null key.
    Entry Find(Word mask)
    {
        for (std::size_t at = Home(mask);; at = (at + 1) & (capacity_ - 1)) {
            if (keys_[at] == 0) return Entry{nullptr, nullptr};
            if ((keys_[at] & MaskBits) == mask) return EntryAt(at);
        }
    }

    // Asks the processor to fetch the slot where `mask` starts its probe.
    void Prefetch(Word mask) const { __builtin_prefetch(&keys_[Home(mask)]); }

    // The entry of `mask`, made with `tag` if it was not there; and whether it was made.
    std::pair<Entry, bool> Insert(Word mask, std::uint8_t tag)
    {
        if ((size_ + 1) * 10 > capacity_ * 7) Grow();
        for (std::size_t at = Home(mask);; at = (at + 1) & (capacity_ - 1)) {
            if (keys_[at] == 0) {
                keys_[at] = mask | Word{tag} << TagShift;
                if constexpr (Valued) values_[at] = Value{};
                ++size_;
                return {EntryAt(at), true};
            }
            if ((keys_[at] & MaskBits) == mask) return {EntryAt(at), false};
        }
    }

    // Drops every entry for which drop(mask, tag) holds: the table is made
    // again, no larger than it was, while the old one is still held; when
    // the budget has no room for both, the entries go in place and the
    // table keeps its size.
    template <typename Drop>
    void DropWhere(Drop&& drop)
    {
        const auto dropped = [&](Word word) { return drop(word & MaskBits, static_cast<std::uint8_t>(word >> TagShift)); };
        const std::size_t old = capacity_;
        std::size_t kept = 0;
        for (std::size_t at = 0; at < old; ++at)
            if (keys_[at] != 0 && !dropped(keys_[at])) ++kept;
        std::size_t capacity = 1 << 12;
        while (capacity * 7 < (kept + 1) * 10) capacity *= 2;
        capacity = std::min(capacity, old);
        const std::uint64_t oldBytes = Bytes();
        const std::uint64_t bytes = capacity * SlotBytes;
        LargeArray<Word> keys;
        Values values;
        bool made = budget_.Take(bytes);
        if (made) {
            try {
                Make(capacity, bytes, keys, values);
            } catch (const std::bad_alloc&) {
                made = false;
            }
        }
        if (!made) {
            heap::ForgetSystemRefusal(); // done without
            return DropInPlace(dropped);
        }
        keys.swap(keys_);
        values.swap(values_);
        capacity_ = capacity;
        shift_ = 64 - std::countr_zero(capacity);
        size_ = 0;
        for (std::size_t at = 0; at < old; ++at) {
            if (keys[at] == 0 || dropped(keys[at])) continue;
            std::size_t to = Home(keys[at] & MaskBits);
            while (keys_[to] != 0) to = (to + 1) & (capacity_ - 1);
            keys_[to] = keys[at];
            if constexpr (Valued) values_[to] = values[at];
            ++size_;
        }
        keys.reset();
        values.reset();
        budget_.Give(oldBytes);
    }

    std::size_t size() const { return size_; }
    std::uint64_t Bytes() const { return capacity_ * SlotBytes; }

    // Calls visit(mask, tag, value) for every entry.
    template <typename Visit>
    void ForEach(Visit&& visit) const
    {
        for (std::size_t at = 0; at < capacity_; ++at) {
            if (keys_[at] == 0) continue;
            if constexpr (Valued) visit(keys_[at] & MaskBits, static_cast<std::uint8_t>(keys_[at] >> TagShift), values_[at]);
            else visit(keys_[at] & MaskBits, static_cast<std::uint8_t>(keys_[at] >> TagShift));
        }
    }

private:
    static constexpr std::uint64_t SlotBytes = sizeof(Word) + (Valued ? sizeof(Value) : 0);

    // The dropped entries emptied; then, from an empty slot on, each entry
    // taken out and put back from its home, where a look-up finds it: the
    // slot it left is empty, so it lands there or before.
    template <typename Dropped>
    void DropInPlace(Dropped&& dropped)
    {
        for (std::size_t at = 0; at < capacity_; ++at)
            if (keys_[at] != 0 && dropped(keys_[at])) {
                keys_[at] = 0;
                --size_;
            }
        std::size_t first = 0;
        while (keys_[first] != 0) ++first; // the table is never full
        for (std::size_t step = 1; step <= capacity_; ++step) {
            const std::size_t at = (first + step) & (capacity_ - 1);
            if (keys_[at] == 0) continue;
            const Word word = keys_[at];
            keys_[at] = 0;
            std::size_t to = Home(word & MaskBits);
            while (keys_[to] != 0) to = (to + 1) & (capacity_ - 1);
            keys_[to] = word;
            if constexpr (Valued) values_[to] = values_[at];
        }
    }

    std::size_t Home(Word mask) const
    {
        return static_cast<std::size_t>((bits::Fold(mask) * 0x9E3779B97F4A7C15ULL) >> shift_);
    }

    Entry EntryAt(std::size_t at)
    {
        if constexpr (Valued) return Entry{&keys_[at], &values_[at]};
        else return Entry{&keys_[at], nullptr};
    }

    using Values = LargeArray<std::conditional_t<Valued, Value, char>>;

    // The arrays of `capacity` slots, whose `bytes` the budget has lent:
    // given back when the system refuses them.
    void Make(std::size_t capacity, std::uint64_t bytes, LargeArray<Word>& keys, Values& values)
    {
        try {
            keys = MakeLargeArray<Word>(capacity);
            if constexpr (Valued) values = MakeLargeArray<Value>(capacity, false);
        } catch (...) {
            budget_.Give(bytes);
            throw;
        }
    }

    void Allocate(std::size_t capacity)
    {
        const std::uint64_t bytes = capacity * SlotBytes;
        if (!budget_.Take(bytes)) throw MemoryLimitReached();
        Make(capacity, bytes, keys_, values_);
        capacity_ = capacity;
        shift_ = 64 - std::countr_zero(capacity);
        size_ = 0;
    }

    void Grow()
    {
        // The new table is made before the old one is touched, so that a
        // refusal of the budget leaves the table as it was.
        const std::size_t old = capacity_;
        const std::uint64_t oldBytes = Bytes();
        const std::size_t capacity = old * 2;
        const std::uint64_t bytes = oldBytes * 2; // both live for the move: counted so
        if (!budget_.Take(bytes)) throw MemoryLimitReached();
        LargeArray<Word> keys;
        Values values;
        Make(capacity, bytes, keys, values);
        keys.swap(keys_);
        values.swap(values_);
        capacity_ = capacity;
        shift_ = 64 - std::countr_zero(capacity);
        size_ = 0;
        for (std::size_t at = 0; at < old; ++at) {
            if (keys[at] == 0) continue;
            std::size_t to = Home(keys[at] & MaskBits);
            while (keys_[to] != 0) to = (to + 1) & (capacity_ - 1);
            keys_[to] = keys[at];
            if constexpr (Valued) values_[to] = values[at];
            ++size_;
        }
        budget_.Give(oldBytes);
    }

    MemoryBudget& budget_;
    LargeArray<Word> keys_;
    Values values_;
    std::size_t capacity_ = 0;
    int shift_ = 0;
    std::size_t size_ = 0;
};

} // namespace pegmoor
