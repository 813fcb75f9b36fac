#pragma once

#include "modConvert.h"

#include <cstdint>

namespace pegmoor {

struct GameCounts {
    std::uint64_t Games = 0;       // jump sequences that end where no jump is left
    std::uint64_t OnePegGames = 0; // those that end with a single peg
};

// Counts the games from `start` by counting paths into each position, one
// level of pegs at a time, instead of playing every game out.
GameCounts CountGames(Mask start);

} // namespace pegmoor
