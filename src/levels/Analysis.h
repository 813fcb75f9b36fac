#pragma once

#include "Count128.h"
#include "Exhaustive.h"
#include "JumpTable.h"
#include "Progress.h"

#include <string>
#include <vector>

// Questions about a position that the list of finished boards does not
// answer: what can still come of it, which jump to make next, and how few
// moves reach a single peg. Exhaustive, like the list: up to 7 rows.

namespace pegmoor {

// What can come of a position, over all its games: every sequence of jumps
// from it played until no jump is left.
struct Outcome {
    int Fewest = 0;           // the fewest pegs that a game leaves
    Uint128 Games = 0;
    Uint128 OnePegGames = 0;  // the games that leave a single peg
};

template <int Rows>
Outcome OutcomeFrom(MaskOf<Rows> position, Progress& progress = Silent());

struct HintRow {
    Jump Move;
    Outcome After; // of the position the jump leads to
};

// One row for every jump from `position`, best first: fewest pegs left, then
// most one-peg games, then the order in which the search tries the jumps.
template <int Rows>
std::vector<HintRow> Hint(MaskOf<Rows> position, Progress& progress = Silent());

// A move is a run of jumps by one peg, each jump after the first starting
// where the one before it landed, as puzzle books count them.
struct FewestFinish {
    int Hole = 0;     // where the last peg stands
    int Moves = 0;
    std::string Line; // a result line that takes that many moves
};

// For every hole in which a game from `start` can leave its last peg, in hole
// order, the fewest moves that do it, with one such game: of equally short
// games, the one found stepping back from the end through the jumps in table
// order, and through the holes the jump before may have landed in in order.
template <int Rows>
std::vector<FewestFinish> FewestMoves(MaskOf<Rows> start, Progress& progress = Silent());

} // namespace pegmoor
