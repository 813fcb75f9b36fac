#pragma once

#include "JumpTable.h"
#include "modConvert.h"

#include <cstdint>
#include <string>
#include <vector>

// Questions about a position that the list of finished boards does not
// answer: what can still come of it, which jump to make next, and how few
// moves reach a single peg.

namespace pegmoor {

// Every position reachable from `start`, `start` first, breadth-first: each
// position comes before every position that one of its jumps leads to.
std::vector<Mask> ReachableFrom(Mask start);

// What can come of a position, over all its games: every sequence of jumps
// from it played until no jump is left.
struct Outcome {
    int Fewest = 0;                // the fewest pegs that a game leaves
    std::uint64_t Games = 0;
    std::uint64_t OnePegGames = 0; // the games that leave a single peg
};

Outcome OutcomeFrom(Mask position);

struct HintRow {
    Jump Move;
    Outcome After; // of the position the jump leads to
};

// One row for every jump from `position`, best first: fewest pegs left, then
// most one-peg games, then the order in which the search tries the jumps.
std::vector<HintRow> Hint(Mask position);

// A move is a run of jumps by one peg, each jump after the first starting
// where the one before it landed, as puzzle books count them.
struct FewestFinish {
    int Hole = 0;     // where the last peg stands
    int Moves = 0;
    std::string Line; // a result line that takes that many moves
};

// For every hole in which a game from `start` can leave its last peg, in hole
// order, the fewest moves that do it, with one such game.
std::vector<FewestFinish> FewestMoves(Mask start);

} // namespace pegmoor
