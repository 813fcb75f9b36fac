#pragma once

#include <string_view>

namespace pegmoor {

// What the window (or a test, the command-line tool, the benchmark) asks of a
// running search when it serves its pending events.
enum class SearchRequest { Continue, Restart, Stop };

// Everything a search touches outside itself: where it reads the chosen hole
// and where it reports. A search calls these from its own thread only.
class SearchView {
public:
    virtual ~SearchView() = default;

    // The hole that starts empty, 1 to 15; anything else starts from the full board.
    virtual int EmptyHole() = 0;
    virtual void ClearFinal() = 0;
    virtual void AddFinalLine(std::string_view line) = 0;
    virtual void ShowFinalCount(int count) = 0;
    // The number of records waiting behind the head of the queue.
    virtual void ShowBoardCount(int upperIndex) = 0;
    // Called once per search step, before the head record is handled.
    virtual SearchRequest ServeEvents() = 0;
};

} // namespace pegmoor
