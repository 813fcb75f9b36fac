#pragma once

#include "JumpTable.h"

#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Moves as puzzle books count them, on a board of any size: a move is a chain
// of jumps by one peg, each jump after the first leaving the hole the one
// before it landed in. Positions are 64-bit masks, bit h for hole h.

namespace pegmoor {

template <int Rows>
class Chains {
public:
    using Mask = std::uint64_t;
    using Table = JumpTable<Rows>;
    static constexpr int Holes = Geometry<Rows>::Holes;
    static constexpr std::size_t LongestChain = Holes; // a chain removes a peg per jump

    // Every chain of the peg on `peg` from `board`, each prefix of a chain
    // once: emit(after, landed, jumps), where jumps are the chain's jump
    // indices so far, in order.
    template <typename Emit>
    static void Forward(Mask board, int peg, Emit&& emit)
    {
        std::array<std::uint8_t, LongestChain> path{};
        Extend(board, peg, path, 0, emit);
    }

    // Every chain that could have brought the peg on `peg` to `board`, taken
    // back: emit(before, started, jumps) with `before` the position before
    // the chain, `started` the hole it left, and its jumps in reverse order.
    template <typename Emit>
    static void Backward(Mask board, int peg, Emit&& emit)
    {
        std::array<std::uint8_t, LongestChain> path{};
        Retract(board, peg, path, 0, emit);
    }

    static Mask Flip(int jump) { return Table::All[static_cast<std::size_t>(jump)].template Flip<Mask>(); }

    // The move text of jumps given by index.
    static std::string Text(std::span<const std::uint8_t> jumps)
    {
        std::string text;
        for (const std::uint8_t jump : jumps) AppendMove(text, Table::All[jump]);
        return text;
    }

private:
    static const std::array<std::vector<std::uint8_t>, Holes + 1>& Into()
    {
        static const auto into = [] {
            std::array<std::vector<std::uint8_t>, Holes + 1> lists{};
            for (std::size_t j = 0; j < Table::All.size(); ++j)
                lists[static_cast<std::size_t>(Table::All[j].To)].push_back(static_cast<std::uint8_t>(j));
            return lists;
        }();
        return into;
    }

    template <typename Emit>
    static void Extend(Mask board, int peg, std::array<std::uint8_t, LongestChain>& path, std::size_t length, Emit& emit)
    {
        for (const Jump& jump : Table::From(peg)) {
            if (!jump.Fits(board)) continue;
            const Mask after = board ^ jump.template Flip<Mask>();
            path[length] = static_cast<std::uint8_t>(Table::Index(jump));
            emit(after, jump.To, std::span<const std::uint8_t>(path.data(), length + 1));
            Extend(after, jump.To, path, length + 1, emit);
        }
    }

    template <typename Emit>
    static void Retract(Mask board, int peg, std::array<std::uint8_t, LongestChain>& path, std::size_t length, Emit& emit)
    {
        for (const std::uint8_t index : Into()[static_cast<std::size_t>(peg)]) {
            const Jump& jump = Table::All[index];
            const Mask flip = jump.template Flip<Mask>();
            if ((board & flip) != (Mask{1} << jump.To)) continue; // the peg back, the peg taken back
            const Mask before = board ^ flip;
            path[length] = index;
            emit(before, jump.From, std::span<const std::uint8_t>(path.data(), length + 1));
            Retract(before, jump.From, path, length + 1, emit);
        }
    }
};

} // namespace pegmoor
