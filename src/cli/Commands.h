#pragma once

#include "modConvert.h"

#include <optional>
#include <ostream>
#include <string_view>

// The commands of pegmoor-solve. Each writes its result on `out` and gives
// the exit status; the arguments have been checked before.

namespace pegmoor::cli {

// HOLE and --from: every finished position reachable from `start`, in list order.
int ListCommand(Mask start, std::ostream& out);

// --hint: every jump from `position`, best first.
int HintCommand(Mask position, std::ostream& out);

// --fewest: the fewest moves to one peg, for every hole it can end in.
int FewestCommand(Mask start, std::ostream& out);

// --show: the boards of a replayed line, and with a picture file the same as a drawing.
int ShowCommand(std::string_view line, std::optional<std::string_view> picture, std::ostream& out,
                std::ostream& err);

// --stats: figures of every start.
int StatsCommand(std::ostream& out);

} // namespace pegmoor::cli
