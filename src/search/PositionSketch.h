#pragma once

#include "Bits.h"
#include "Budget.h"
#include "LargeArray.h"

#include <bit>
#include <cstdint>

namespace pegmoor {

// Three bits for each of a set of positions, by a hash, all in one word: a
// position with a bit clear is not in the set. Far smaller than the set's
// table, it answers most look-ups of positions that are not there from the
// processor's caches, with one word read; at sixteen bits a position, well
// under one in a hundred that are not there gets through.
class PositionSketch {
public:
    explicit PositionSketch(MemoryBudget& budget) : budget_(budget) {}
    ~PositionSketch() { budget_.Give(Bytes()); }
    PositionSketch(const PositionSketch&) = delete;
    PositionSketch& operator=(const PositionSketch&) = delete;

    // Makes room for about `count` positions, all clear; without the room
    // in the budget, every position's bit stays set.
    void Reset(std::uint64_t count)
    {
        budget_.Give(Bytes());
        words_.reset();
        count_ = 0;
        std::uint64_t words = 1024;
        while (words * 64 < count * 16) words *= 2;
        if (!budget_.Take(words * sizeof(std::uint64_t))) return;
        try {
            words_ = MakeLargeArray<std::uint64_t>(words);
        } catch (...) {
            budget_.Give(words * sizeof(std::uint64_t));
            throw;
        }
        count_ = words;
        shift_ = 64 - std::countr_zero(words);
    }

    // Holds nothing: every position's bit stays set.
    void Drop()
    {
        budget_.Give(Bytes());
        words_.reset();
        count_ = 0;
    }

    // Its words, none when it holds nothing: a sketch of the same size
    // whose words are or-ed in holds the positions of both.
    std::uint64_t Words() const { return count_; }
    std::uint64_t* Data() { return words_.get(); }

    // Safe from several threads at once. A position is a mask of any width.
    template <typename Word>
    void Add(Word position)
    {
        if (count_ == 0) return;
        const std::uint64_t hash = Hash(position);
        __atomic_fetch_or(&words_[hash >> shift_], Bits(hash), __ATOMIC_RELAXED);
    }

    template <typename Word>
    bool MayHold(Word position) const
    {
        if (count_ == 0) return true;
        const std::uint64_t hash = Hash(position);
        const std::uint64_t bits = Bits(hash);
        return (words_[hash >> shift_] & bits) == bits;
    }

    template <typename Word>
    void Prefetch(Word position) const
    {
        if (count_ != 0) __builtin_prefetch(&words_[Hash(position) >> shift_]);
    }

private:
    // The word is chosen by the top bits of the hash, the three bits in it by the lowest.
    static std::uint64_t Bits(std::uint64_t hash)
    {
        return std::uint64_t{1} << (hash & 63) | std::uint64_t{1} << (hash >> 6 & 63) | std::uint64_t{1} << (hash >> 12 & 63);
    }
    template <typename Word>
    static std::uint64_t Hash(Word word)
    {
        std::uint64_t position = bits::Fold(word);
        position ^= position >> 31;
        position *= 0xBF58476D1CE4E5B9ULL;
        return position ^ (position >> 29);
    }
    std::uint64_t Bytes() const { return count_ * sizeof(std::uint64_t); }

    MemoryBudget& budget_;
    LargeArray<std::uint64_t> words_;
    std::uint64_t count_ = 0; // words
    int shift_ = 64;
};

} // namespace pegmoor
