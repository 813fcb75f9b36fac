#pragma once

#include "Geometry.h"

#include <array>
#include <cstdint>
#include <string>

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

    static constexpr PositionClass WeightOf(int hole)
    {
        const int turn = ((Shape::Column(hole) - Shape::Row(hole)) % 3 + 3) % 3;
        return static_cast<PositionClass>(turn + 1);
    }

    // The holes of each weight, as masks.
    static constexpr std::array<std::uint64_t, 4> HolesOfWeight = [] {
        std::array<std::uint64_t, 4> holes{};
        for (int hole = 1; hole <= Shape::Holes; ++hole) holes[WeightOf(hole)] |= std::uint64_t{1} << hole;
        return holes;
    }();

    static constexpr PositionClass Of(std::uint64_t board)
    {
        PositionClass sum = 0;
        for (PositionClass weight = 1; weight <= 3; ++weight)
            if (std::popcount(board & HolesOfWeight[weight]) % 2 == 1) sum ^= weight;
        return sum;
    }
};

// How a class is written in a message.
inline std::string ClassName(PositionClass c)
{
    constexpr std::array<const char*, 4> names{"0", "1", "w", "w^2"};
    return names[c & 3];
}

} // namespace pegmoor
