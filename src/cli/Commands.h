#pragma once

#include "Bits.h"
#include "Progress.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string_view>

// The commands of pegmoor-solve. Each writes its result on `Out` and gives
// the exit status; the arguments have been checked before, the board's size
// among them.

namespace pegmoor::cli {

struct Context {
    int Rows = 5;
    std::ostream& Out;
    std::ostream& Err;
    Progress& Watch;

    // Where a message goes: standard error, the progress line taken down first.
    std::ostream& Message() const
    {
        Watch.Clear();
        return Err;
    }
};

// What the searches that cannot go through every position may use and aim for.
struct SearchGoal {
    std::optional<int> Finish; // --finish: the hole of the last peg
    std::uint64_t Memory = 0;  // the limit on what they hold, in bytes
    std::optional<std::string_view> Checkpoint; // --checkpoint: the folder to keep them in
};

// HOLE and --from: every finished position reachable from `start`, in list order.
int ListCommand(const Context& context, std::uint64_t start);

// --hint: every jump from `position`, best first.
int HintCommand(const Context& context, std::uint64_t position);

// --fewest: the fewest moves to one peg, for every hole it can end in, or for the finish asked for.
int FewestCommand(const Context& context, Wide start, const SearchGoal& goal);

// --solve: one game from `position` that leaves one peg.
int SolveCommand(const Context& context, Wide position, const SearchGoal& goal);

// --show: the boards of a replayed line, and with a picture file the same as a drawing.
int ShowCommand(const Context& context, std::string_view line, std::optional<std::string_view> picture);

// --stats: figures of every start.
int StatsCommand(const Context& context);

// --shortest: every problem (start, finish) that takes the fewest moves of all, each with a game.
int ShortestCommand(const Context& context, const SearchGoal& goal);

} // namespace pegmoor::cli
