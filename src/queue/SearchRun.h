#pragma once

#include "SearchView.h"
#include "modPublic.h"

namespace pegmoor {

// Figures of the run that StartSearch finished (the last one, after restarts).
struct SearchStats {
    int Finished = 0;      // result lines
    int Queued = 0;        // records that passed through the queue
    int Expanded = 0;      // records expanded; the rest repeated a position
    int LargestUpper = 0;  // the largest queue count shown
    bool Stopped = false;  // the view asked the search to stop before the end
};

// The start with `emptyHole` empty; the full board for a hole outside 1 to 15.
Mask StartMask(int emptyHole);

// Clears the view's results, queues the position with the view's chosen hole
// empty and searches breadth-first until no position is left. A Restart
// request starts over from the hole chosen at that moment; Stop returns at once.
SearchStats StartSearch(SearchView& view);

// The same search from any position, once: the view's chosen hole is not
// read, and a Restart request ends the run as Stop does.
SearchStats SearchFrom(Mask start, SearchView& view);

// Drains the queue: one step per record, the view served before each step.
// Gives Continue when the queue ran dry, otherwise the request that ended it.
SearchRequest RunSearch(BoardQueue& queue, SearchView& view);

} // namespace pegmoor
