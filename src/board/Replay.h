#pragma once

#include "JumpTable.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A result line played move by move, on a triangle of any size. Positions are
// masks in 128 bits, bit h for hole h, whatever the size.

namespace pegmoor {

struct ReplayStep {
    std::string Move; // as written, e.g. *3W1
    Jump Made;
    Wide After = 0;
};

struct Replay {
    int Rows = 5;
    Wide Start = 0;
    std::vector<ReplayStep> Steps;
    std::string Error; // empty when the whole line replayed
};

// Plays a result line (its "[n]" prefix optional) on the triangle of `rows`
// rows, from the full board less the first jump's target, checking every
// move against the board it meets and the count against the pegs left. A line
// needs at least one jump.
Replay ReplayLine(std::string_view line, int rows = 5);

// The same from `position`: a line whose jumps start there, as --solve and
// --from print them.
Replay ReplayFrom(std::string_view line, Wide position, int rows);

// The board as rows of marks, apex first: 'o' a peg, '.' an empty hole, each
// row indented one space more than the row below it.
std::string DrawBoard(Wide board, int rows = 5);

} // namespace pegmoor
