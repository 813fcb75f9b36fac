#pragma once

#include "Geometry.h"

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The four position classes of the triangle. Give hole (row r, column c) the
// weight w^((c - r) mod 3) in the field of four elements {0, 1, w, w^2},
// where w^2 = w + 1, and sum the weights of a position's pegs. Along every
// line of three holes the weights are 1, w and w^2, which sum to 0, so no jump
// changes the sum: positions of different classes never lead to each other.
//
// The field's elements are written as two bits (1 = 01, w = 10, w^2 = 11), in
// which adding is exclusive or.

namespace pegmoor {

using PositionClass = std::uint8_t; // 0, 1 (1), 2 (w) or 3 (w^2)

template <int Rows>
struct Classes {
    using Shape = Geometry<Rows>;
    using Mask = typename Shape::Wider;

    static constexpr PositionClass WeightOf(int hole)
    {
        const int turn = ((Shape::Column(hole) - Shape::Row(hole)) % 3 + 3) % 3;
        return static_cast<PositionClass>(turn + 1);
    }

    // The holes of each weight, as masks.
    static constexpr std::array<Mask, 4> HolesOfWeight = [] {
        std::array<Mask, 4> holes{};
        for (int hole = 1; hole <= Shape::Holes; ++hole) holes[WeightOf(hole)] |= Mask{1} << hole;
        return holes;
    }();

    static constexpr PositionClass Of(Mask board)
    {
        PositionClass sum = 0;
        for (PositionClass weight = 1; weight <= 3; ++weight)
            if (bits::Count(board & HolesOfWeight[weight]) % 2 == 1) sum ^= weight;
        return sum;
    }
};

// The same in a player's words. Mark hole (row r, column c) with A, B or C by
// (c - r) mod 3: every line of three holes then has one of each mark, and a
// jump takes a peg off two marks and puts one on the third. So it never
// changes whether two marks hold counts of the same parity, and that is all
// the class says: equal classes are equal parities, or all three flipped.
template <int Rows>
std::array<int, 3> MarkCounts(typename Geometry<Rows>::Wider board)
{
    std::array<int, 3> counts{};
    for (int mark = 0; mark < 3; ++mark)
        counts[static_cast<std::size_t>(mark)] = bits::Count(board & Classes<Rows>::HolesOfWeight[static_cast<std::size_t>(mark) + 1]);
    return counts;
}

// Why the marks rule out a game from `board` (`what` names it: "the start")
// to a single peg, in `finish` when given; empty when they do not.
template <int Rows>
std::string MarksForbid(typename Geometry<Rows>::Wider board, std::optional<int> finish, std::string_view what)
{
    using Sum = Classes<Rows>;
    const PositionClass sum = Sum::Of(board);
    if (finish ? sum == Sum::WeightOf(*finish) : sum != 0) return {};
    const std::array<int, 3> counts = MarkCounts<Rows>(board);
    const auto pegs = [](int n) { return std::to_string(n) + (n == 1 ? " peg" : " pegs"); };
    std::string why = "mark the holes A, B, C, A, B, C... along each row, and every line of three holes has one of "
                      "each mark; a jump takes a peg off two marks and puts one on the third, so it never changes "
                      "whether two marks hold counts of the same parity; here " +
                      std::string(what) + " has " + pegs(counts[0]) + " on A, " + std::to_string(counts[1]) + " on B and " +
                      std::to_string(counts[2]) + " on C";
    if (!finish) {
        const bool even = counts[0] % 2 == 0;
        return why + ", all " + (even ? "even" : "odd") + ", while a single peg leaves one count odd and two even";
    }
    const int mark = Sum::WeightOf(*finish) - 1;
    const std::array<int, 3> one{mark == 0 ? 1 : 0, mark == 1 ? 1 : 0, mark == 2 ? 1 : 0};
    return why + "; a single peg in hole " + std::to_string(*finish) + ", a" + (mark == 0 ? "n " : " ") +
           static_cast<char>('A' + mark) + ", has " + std::to_string(one[0]) + ", " + std::to_string(one[1]) + " and " +
           std::to_string(one[2]);
}

} // namespace pegmoor
