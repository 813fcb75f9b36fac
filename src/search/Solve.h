#pragma once

#include "Budget.h"
#include "Progress.h"

#include <cstdint>
#include <optional>
#include <string>

// One game that leaves a single peg, on a board of any size.

namespace pegmoor {

struct Solution {
    enum class Kind { Found, Impossible, OutOfMemory };
    Kind What = Kind::Impossible;
    std::string Line; // when found: the result line, its moves from the position on
    std::string Why;  // when not: the reason
    int Moves = 0;    // when found: the line's moves, a run of jumps by one peg counted once
};

// A game from `position` that leaves one peg, in hole `finish` when given.
// The same position always gives the same game. Positions whose class no
// single peg (in `finish`) has are answered at once.
template <int Rows>
Solution SolvePosition(std::uint64_t position, std::optional<int> finish, MemoryBudget& budget,
                       Progress& progress = Silent());

} // namespace pegmoor
