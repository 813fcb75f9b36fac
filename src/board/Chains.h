#pragma once

#include "JumpTable.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Moves as puzzle books count them, on a board of any size: a move is a chain
// of jumps by one peg, each jump after the first leaving the hole the one
// before it landed in. Positions are masks, bit h for hole h: 64 bits up to
// 10 rows, 128 beyond. Jumps are given by their index in the board's table.

namespace pegmoor {

template <int Rows>
class Chains {
public:
    using Mask = typename Geometry<Rows>::Wider;
    using Table = JumpTable<Rows>;
    using Id = typename Table::Id;
    static constexpr int Holes = Geometry<Rows>::Holes;
    static constexpr std::size_t LongestChain = Holes; // a chain removes a peg per jump

    // Every chain of the peg on `peg` from `board`, each prefix of a chain
    // once: emit(after, landed, jumps), where jumps are the chain's jump
    // indices so far, in order.
    template <typename Emit>
    static void Forward(Mask board, int peg, Emit&& emit)
    {
        std::array<Id, LongestChain> path{};
        Extend(board, peg, path, 0, emit);
    }

    // Every way a chain could have brought the peg on `peg` to `board`,
    // taken back: emit(before, started) with `before` the position before
    // the chain and `started` the hole it left, each pair once. On a board
    // with few pegs, many chains lead back to the same pair (the peg can
    // wind through the empty holes in countless orders), so the pairs met
    // are remembered for the call. A chain taken back puts a peg back with
    // each jump: only positions of at most `mostPegs` pegs are emitted.
    template <typename Emit>
    static void Backward(Mask board, int peg, Emit&& emit, int mostPegs = Holes)
    {
        thread_local States met;
        met.Clear();
        Retract(board, peg, met, emit, mostPegs - bits::Count(board));
    }

    // Every position a chain of the peg on `peg` leads to from `board`,
    // each with the hole the chain ends in once, though a chain can wind to
    // it in many orders: emit(after, landed).
    template <typename Emit>
    static void Reached(Mask board, int peg, Emit&& emit)
    {
        thread_local States met;
        met.Clear();
        Follow(board, peg, met, emit);
    }

    static Mask Flip(int jump) { return Table::All[static_cast<std::size_t>(jump)].template Flip<Mask>(); }

    // How many moves the jumps make: a jump that leaves the hole the jump
    // before it landed in goes on with the same move.
    static int MoveCount(std::span<const Id> jumps)
    {
        int moves = 0;
        int landed = 0;
        for (const Id jump : jumps) {
            if (Table::All[jump].From != landed) ++moves;
            landed = Table::All[jump].To;
        }
        return moves;
    }

    // The move text of jumps given by index.
    static std::string Text(std::span<const Id> jumps)
    {
        std::string text;
        for (const Id jump : jumps) AppendMove(text, Table::All[jump]);
        return text;
    }

private:
    template <typename Emit>
    static void Extend(Mask board, int peg, std::array<Id, LongestChain>& path, std::size_t length, Emit& emit)
    {
        for (const Jump& jump : Table::From(peg)) {
            if (!jump.Fits(board)) continue;
            const Mask after = board ^ jump.template Flip<Mask>();
            path[length] = static_cast<Id>(Table::Index(jump));
            emit(after, jump.To, std::span<const Id>(path.data(), length + 1));
            Extend(after, jump.To, path, length + 1, emit);
        }
    }

    // A set of (position, hole) pairs, cleared in time proportional to its use.
    class States {
        // The hole goes in the bits above the board's.
        static constexpr int HoleShift = static_cast<int>(sizeof(Mask)) * 8 - 7;
        static_assert(Holes < HoleShift && Holes < 128);

    public:
        void Clear()
        {
            for (const std::size_t at : used_) slots_[at] = 0;
            used_.clear();
        }
        // False if the pair was there.
        bool Insert(Mask board, int hole)
        {
            if ((used_.size() + 1) * 2 > slots_.size()) Grow();
            const Mask key = board | static_cast<Mask>(hole) << HoleShift;
            for (std::size_t at = Home(key);; at = (at + 1) & (slots_.size() - 1)) {
                if (slots_[at] == key) return false;
                if (slots_[at] == 0) {
                    slots_[at] = key;
                    used_.push_back(at);
                    return true;
                }
            }
        }

    private:
        std::size_t Home(Mask key) const
        {
            return static_cast<std::size_t>((bits::Fold(key) * 0x9E3779B97F4A7C15ULL) >> (64 - std::countr_zero(slots_.size())));
        }
        void Grow()
        {
            std::vector<Mask> keys;
            for (const std::size_t at : used_) keys.push_back(slots_[at]);
            slots_.assign(std::max<std::size_t>(slots_.size() * 2, 256), 0);
            used_.clear();
            for (const Mask key : keys) Insert(key & ((Mask{1} << HoleShift) - 1), static_cast<int>(key >> HoleShift));
        }

        std::vector<Mask> slots_;
        std::vector<std::size_t> used_;
    };

    // A chain of one or two jumps is the only way to its position and hole:
    // one jump from a hole to a hole is one jump, and two orders of two jumps
    // over the same two holes cannot start and end in the same holes. A
    // position after `jumps` jumps of one peg has `jumps` pegs fewer, so it is
    // met again only after as many. Only the longer chains are remembered.
    static constexpr int Remembered = 3;

    template <typename Emit>
    static void Follow(Mask board, int peg, States& met, Emit& emit, int jumps = 1)
    {
        for (const Jump& jump : Table::From(peg)) {
            if (!jump.Fits(board)) continue;
            const Mask after = board ^ jump.template Flip<Mask>();
            if (jumps >= Remembered && !met.Insert(after, jump.To)) continue;
            emit(after, jump.To);
            Follow(after, jump.To, met, emit, jumps + 1);
        }
    }

    // `room`: how many more pegs the positions taken back may have.
    template <typename Emit>
    static void Retract(Mask board, int peg, States& met, Emit& emit, int room, int jumps = 1)
    {
        if (room <= 0) return;
        for (const Id index : Table::Into()[static_cast<std::size_t>(peg)]) {
            const Jump& jump = Table::All[index];
            const Mask flip = jump.template Flip<Mask>();
            if ((board & flip) != (Mask{1} << jump.To)) continue; // the peg back, the peg taken back
            const Mask before = board ^ flip;
            if (jumps >= Remembered && !met.Insert(before, jump.From)) continue;
            emit(before, jump.From);
            Retract(before, jump.From, met, emit, room - 1, jumps + 1);
        }
    }
};

} // namespace pegmoor
