#pragma once

#include "Budget.h"
#include "Checkpoint.h"
#include "Exchange.h"
#include "Geometry.h"
#include "Progress.h"

#include <cstdint>
#include <string>
#include <vector>

// The fewest moves from a position to one peg in a given hole, on a board of
// any size, without going through every position: for the boards where that
// cannot be done.

namespace pegmoor {

struct Shortest {
    // Failed: the search could not go on (its checkpoint could not be
    // kept); Why says why, and the bounds what it had proved.
    enum class Kind { Found, Impossible, OutOfMemory, Stopped, Failed };
    Kind What = Kind::Impossible;
    int Moves = 0;    // found: the fewest moves
    int AtLeast = 0;  // the fewest moves proved possible at all; when found, Moves
    int Best = 0;     // the moves of the best game found, 0 when none
    std::string Line; // the best game found, as a result line from the start on
    std::string Why;  // when impossible, out of memory or failed: the reason
    int Start = 0;    // with a line: the hole empty at its start
    int Finish = 0;   // with a line: the hole of its last peg
};

// A guided search first finds a good game, an upper bound. Then depth-first
// searches, each allowed one move more than the last, prove the lower bound
// move by move, cut short by the positions stored backwards from the finish:
// every game of M moves passes, after its first a moves, through a position
// that the first a moves reach and from which M - a moves reach the finish.
// The first search that finds a game finds one of the fewest moves; when the
// bounds meet first, the guided game is one. A stop asked for (see Stop.h)
// ends it with what it has proved, as the memory limit does. The game given
// is the same on every run, with any number of threads.
// `task` names the work in progress reports, "fewest moves to hole F" when empty.
// Spread over the ranks of `exchange`, each rank stores a share of the
// positions, and every rank answers alike, as one process would. With
// `keep`, every finished step is kept there, and a search kept there before
// goes on from its last step to the same answer.
template <int Rows>
Shortest ShortestGame(typename Geometry<Rows>::Wider start, int finish, MemoryBudget& budget, Progress& progress = Silent(),
                      std::string task = {}, Exchange& exchange = CurrentExchange(), Checkpoint* keep = nullptr);

// Only the search of one move more than the start's regions need, by where
// its one spare move falls (the search above takes that limit so, when its
// guide has not found such a game): a game of that many moves, or Impossible
// when there is none. For the tests, against games counted otherwise. The
// positions with one move of slack are stored whole up to `mostMerged`
// moves at most (0: each place of the spare move apart). With `keep`, kept
// and taken up again as ShortestGame is. A batch of positions is sized to
// make about `batchMade` positions three moves from the finish.
template <int Rows>
Shortest ShortestBySpareMove(typename Geometry<Rows>::Wider start, int finish, MemoryBudget& budget, int mostMerged,
                             Progress& progress = Silent(), Checkpoint* keep = nullptr, double batchMade = 8e6);

// The same over every problem at once: from every start with one hole empty
// to one peg in any hole, one search, with positions that a symmetry of the
// triangle maps onto each other taken as one. The game found gives its
// start and finish.
template <int Rows>
Shortest ShortestOverAll(MemoryBudget& budget, Progress& progress = Silent(), std::string task = {},
                         Exchange& exchange = CurrentExchange(), Checkpoint* keep = nullptr);

// A problem and a game that solves it.
struct ShortestProblem {
    int Start = 0;  // the hole empty at the start
    int Finish = 0; // the hole of the last peg
    std::string Line;
};

struct ShortestProblems {
    Shortest Fewest;
    // When the fewest moves were found: every problem solved in that many,
    // up to the symmetries of the triangle (no two rows map onto each other).
    std::vector<ShortestProblem> Problems;
};

// ShortestOverAll, then every problem that takes its fewest moves: the same
// levels back, and for each kind of start a whole search at that many moves.
// Spread over the ranks of `exchange`, the proof as ShortestOverAll's; then
// every rank holds the whole levels and lists its share of the kinds of
// start. With `keep`, the proof of the fewest moves is kept as ShortestGame's.
template <int Rows>
ShortestProblems ShortestOfEveryProblem(MemoryBudget& budget, Progress& progress = Silent(), std::string task = {},
                                        Exchange& exchange = CurrentExchange(), Checkpoint* keep = nullptr);

} // namespace pegmoor
