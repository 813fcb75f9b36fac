#pragma once

#include "Bits.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pegmoor {

// The patterns of pegs that a set of positions shows in each corner of the
// triangle (the holes fewer than `Side` rows from it), a bit for each
// pattern by a hash. A position whose pattern in some corner is not among
// them is not in the set.
//
// Positions a few moves from the finish leave the corners nearly empty, in
// some tens of thousands of ways out of two million; the positions looked
// up there mostly do not, and these bits (768 KiB for the three corners)
// are read from the processor's own cache where a filter of the whole set
// would be read from memory.
template <typename Shape, typename Mask>
class CornerPatterns {
public:
    static constexpr int Side = 6;
    static constexpr int Bits = 21; // bits for each corner
    static constexpr std::size_t Bytes = std::size_t{3} << (Bits - 3);

    CornerPatterns() : words_(std::size_t{3} << (Bits - 6), 0)
    {
        for (int hole = 1; hole <= Shape::Holes; ++hole) {
            // Rows away from the side of the first row, and from the side
            // of the first column: the corners are holes 1, Rows and Holes.
            const int row = Shape::Row(hole) - 1;
            const int column = Shape::Column(hole) - 1;
            if (row + column < Side) corners_[0] |= Shape::Bit(hole);
            if (column >= Shape::Rows - Side) corners_[1] |= Shape::Bit(hole);
            if (row >= Shape::Rows - Side) corners_[2] |= Shape::Bit(hole);
        }
    }

    void Add(Mask board)
    {
        for (std::size_t corner = 0; corner < 3; ++corner) {
            const std::size_t at = Index(corner, board);
            words_[at / 64] |= std::uint64_t{1} << (at % 64);
        }
    }
    // Those of `other` too.
    void Merge(const CornerPatterns& other)
    {
        for (std::size_t word = 0; word < words_.size(); ++word) words_[word] |= other.words_[word];
    }
    // False when `board` is not in the set.
    bool MayHold(Mask board) const
    {
        for (std::size_t corner = 0; corner < 3; ++corner)
            if (!Has(Index(corner, board))) return false;
        return true;
    }

    // The corners whose pattern in `board` is not among them, a bit each.
    unsigned Missing(Mask board) const
    {
        unsigned missing = 0;
        for (std::size_t corner = 0; corner < 3; ++corner)
            if (!Has(Index(corner, board))) missing |= 1U << corner;
        return missing;
    }
    // MayHold of `after`, one move from a position whose missing corners
    // are `missing`; `changed` the holes the move changes. A corner it does
    // not change keeps the pattern it had, so the move must change every
    // missing corner, and only the corners it changes are looked up.
    bool MayHoldAfter(Mask after, Mask changed, unsigned missing) const
    {
        unsigned touched = 0;
        for (std::size_t corner = 0; corner < 3; ++corner)
            if ((changed & corners_[corner]) != 0) touched |= 1U << corner;
        if ((missing & ~touched) != 0) return false;
        for (std::size_t corner = 0; corner < 3; ++corner)
            if ((touched >> corner & 1) != 0 && !Has(Index(corner, after))) return false;
        return true;
    }

    // The holes of `corner`, and whether `board`'s pattern there is among them.
    Mask Region(std::size_t corner) const { return corners_[corner]; }
    bool MayHoldIn(Mask board, std::size_t corner) const { return Has(Index(corner, board)); }

private:
    bool Has(std::size_t at) const { return (words_[at / 64] >> (at % 64) & 1) != 0; }
    std::size_t Index(std::size_t corner, Mask board) const
    {
        const std::uint64_t hashed = bits::Fold(board & corners_[corner]) * 0x9E3779B97F4A7C15ULL;
        return corner << Bits | static_cast<std::size_t>(hashed >> (64 - Bits));
    }

    std::array<Mask, 3> corners_{};
    std::vector<std::uint64_t> words_;
};

} // namespace pegmoor
