#pragma once

#include "JumpTable.h"
#include "modConvert.h"

#include <string>
#include <string_view>
#include <vector>

namespace pegmoor {

struct ReplayStep {
    std::string Move; // as written, e.g. *3W1
    Jump Made;
    Mask After = 0;
};

struct Replay {
    Mask Start = FullMask;
    std::vector<ReplayStep> Steps;
    std::string Error; // empty when the whole line replayed
};

// Plays a result line (its "[n]" prefix optional) from the full board less
// the first jump's target, checking every move against the board it meets
// and the count against the pegs left. A line needs at least one jump.
Replay ReplayLine(std::string_view line);

// Five lines, apex first: 'o' a peg, '.' an empty hole, each row indented one
// space more than the row below it.
std::string DrawBoard(Mask board);

} // namespace pegmoor
