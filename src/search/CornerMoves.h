#pragma once

#include "Bits.h"
#include "CornerPatterns.h"
#include "JumpTable.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace pegmoor {

// Whether one move can bring the pegs of a position in a corner to a
// pattern of a CornerPatterns, as far as that corner alone tells: a move
// from a position one move before the set ends in the set, so a position
// whose pattern in some corner no move can bring there is not one move
// before it.
//
// The holes outside the corner are taken to be whatever a jump needs, and
// a peg that leaves the corner may come back in by any jump into it, so
// every move of the whole board is among the moves followed here: a real
// move's jumps inside the corner, and where it enters and leaves it, are
// the same. The answer for each pattern is kept once worked out (two bits
// for each of the 2^21 patterns of a corner, 1.5 MiB in all), for the
// threads to share.
template <typename Shape, typename Mask>
class CornerMoves {
    using Patterns = CornerPatterns<Shape, Mask>;
    using Jumps = JumpTable<Shape::Rows>;
    static constexpr std::size_t Count = std::size_t{1} << 21; // patterns of a corner, at most
    static constexpr std::size_t Chunks = sizeof(Mask);

public:
    static constexpr std::size_t Bytes = 3 * Count / 4;

    explicit CornerMoves(const Patterns& patterns) : patterns_(patterns)
    {
        for (std::size_t corner = 0; corner < 3; ++corner) {
            const Mask region = patterns.Region(corner);
            // The place of each hole of the region among its holes, a byte of the board at a time.
            std::uint32_t place = 0;
            for (int hole = 0; hole < static_cast<int>(8 * Chunks); ++hole) {
                if ((region >> hole & 1) == 0) continue;
                for (std::size_t byte = 0; byte < 256; ++byte)
                    if ((byte >> (hole % 8) & 1) != 0) places_[corner][static_cast<std::size_t>(hole / 8)][byte] |= std::uint32_t{1} << place;
                ++place;
            }
            // The jumps a peg outside can make that change the region.
            for (const Jump& jump : Jumps::All)
                if ((region & Bit(jump.From)) == 0 && (region & (Bit(jump.Over) | Bit(jump.To))) != 0) entering_[corner].push_back(jump);
        }
    }

    // Whether one move can bring `board`'s pegs in `corner` to a pattern there.
    bool MayReach(Mask board, std::size_t corner) const
    {
        const std::size_t at = Compact(board, corner);
        std::atomic<std::uint64_t>& word = known_[corner * Count / 32 + at / 32];
        const int shift = static_cast<int>(at % 32) * 2;
        if (const std::uint64_t known = word.load(std::memory_order_relaxed) >> shift & 3; known != 0) return known == 2;
        const bool reaches = Search(board & patterns_.Region(corner), corner);
        word.fetch_or(std::uint64_t{reaches ? 2U : 1U} << shift, std::memory_order_relaxed);
        return reaches;
    }

    // MayReach of every corner of `missing` (a bit each).
    bool MayReachAll(Mask board, unsigned missing) const
    {
        for (std::size_t corner = 0; corner < 3; ++corner)
            if ((missing >> corner & 1) != 0 && !MayReach(board, corner)) return false;
        return true;
    }

private:
    static constexpr Mask Bit(int hole) { return Mask{1} << hole; }

    std::size_t Compact(Mask board, std::size_t corner) const
    {
        std::uint32_t at = 0;
        for (std::size_t chunk = 0; chunk < Chunks; ++chunk)
            at |= places_[corner][chunk][static_cast<std::size_t>(bits::Low(board >> (8 * chunk)) & 0xFF)];
        return at;
    }

    // Every move from `pattern`, a jump at a time: the pegs left in the
    // corner and where the moving peg is (0 outside it).
    bool Search(Mask pattern, std::size_t corner) const
    {
        if (patterns_.MayHoldIn(pattern, corner)) return true; // a move elsewhere
        const Mask region = patterns_.Region(corner);
        std::vector<std::pair<Mask, int>> seen;
        std::vector<std::pair<Mask, int>> open;
        // A corner of many pegs has more moves than are worth following:
        // past a few hundred of its states the answer is "may".
        constexpr std::size_t MostStates = 256;
        const auto reach = [&](Mask pegs, int at) {
            if (std::find(seen.begin(), seen.end(), std::pair{pegs, at}) != seen.end()) return;
            seen.emplace_back(pegs, at);
            open.emplace_back(pegs, at);
        };
        reach(pattern, 0);
        for (Mask pegs = pattern; pegs != 0; pegs &= pegs - 1) reach(pattern ^ (pegs & ~(pegs - 1)), bits::Lowest(pegs)); // a peg of the corner moves
        while (!open.empty()) {
            if (seen.size() > MostStates) return true;
            const auto [pegs, at] = open.back();
            open.pop_back();
            const auto follow = [&](const Jump& jump) {
                if ((region & Bit(jump.Over)) != 0 && (pegs & Bit(jump.Over)) == 0) return false;
                const bool inside = (region & Bit(jump.To)) != 0;
                if (inside && (pegs & Bit(jump.To)) != 0) return false;
                const Mask after = pegs & ~Bit(jump.Over);
                if (patterns_.MayHoldIn(after | (inside ? Bit(jump.To) : Mask{0}), corner)) return true;
                reach(after, inside ? jump.To : 0);
                return false;
            };
            if (at != 0) {
                for (const Jump& jump : Jumps::From(at))
                    if (follow(jump)) return true;
            } else {
                for (const Jump& jump : entering_[corner])
                    if (follow(jump)) return true;
            }
        }
        return false;
    }

    const Patterns& patterns_;
    std::array<std::array<std::array<std::uint32_t, 256>, Chunks>, 3> places_{};
    std::array<std::vector<Jump>, 3> entering_;
    mutable std::unique_ptr<std::atomic<std::uint64_t>[]> known_ = std::make_unique<std::atomic<std::uint64_t>[]>(3 * Count / 32);
};

} // namespace pegmoor
