#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

namespace pegmoor {

// Game counts pass 2^64 on larger boards; they are kept exactly.
__extension__ typedef unsigned __int128 Uint128;

// A 128-bit count stored as two halves, so that arrays of it need no 16-byte alignment.
struct Count128 {
    std::uint64_t Low = 0;
    std::uint64_t High = 0;

    constexpr Count128() = default;
    constexpr Count128(Uint128 value) : Low(static_cast<std::uint64_t>(value)), High(static_cast<std::uint64_t>(value >> 64)) {}

    constexpr Uint128 Value() const { return (Uint128{High} << 64) | Low; }

    constexpr Count128& operator+=(const Count128& other)
    {
        const std::uint64_t low = Low + other.Low;
        High += other.High + (low < Low ? 1 : 0);
        Low = low;
        return *this;
    }

    constexpr bool operator==(const Count128&) const = default;
};

inline std::string ToDecimal(Uint128 value)
{
    std::string digits;
    do {
        digits += static_cast<char>('0' + static_cast<int>(value % 10));
        value /= 10;
    } while (value != 0);
    std::reverse(digits.begin(), digits.end());
    return digits;
}

} // namespace pegmoor
