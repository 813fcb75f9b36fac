#pragma once

#include "SearchRun.h"
#include "SearchView.h"

#include <string>
#include <string_view>
#include <vector>

namespace pegmoor {

// A view without a window: it keeps the result lines in the order found and
// never interrupts the search.
class LineCollector : public SearchView {
public:
    explicit LineCollector(int emptyHole) : emptyHole_(emptyHole) {}

    int EmptyHole() override { return emptyHole_; }
    void ClearFinal() override { lines_.clear(); }
    void AddFinalLine(std::string_view line) override { lines_.emplace_back(line); }
    void ShowFinalCount(int) override {}
    void ShowBoardCount(int) override {}
    SearchRequest ServeEvents() override { return SearchRequest::Continue; }

    const std::vector<std::string>& Lines() const { return lines_; }

private:
    int emptyHole_;
    std::vector<std::string> lines_;
};

struct Solution {
    std::vector<std::string> Lines; // in list order
    SearchStats Stats;
};

// A whole search from one start, its lines sorted as the list shows them.
Solution Solve(int emptyHole);

// The same from any position; the move texts start from that position.
Solution SolveFrom(Mask start);

} // namespace pegmoor
