#include "SearchRun.h"

#include "modBoard.h"
#include "modFunctions.h"

namespace pegmoor {

namespace {

constexpr std::size_t ExpectedRecords = 1 << 14; // the largest start queues 15,773

Mask StartMask(int emptyHole)
{
    if (emptyHole < 1 || emptyHole > HoleCount) return FullMask;
    return FullMask & ~HoleBit(emptyHole);
}

} // namespace

SearchStats StartSearch(SearchView& view)
{
    BoardQueue queue;
    queue.Boards.reserve(ExpectedRecords);
    for (;;) {
        view.ClearFinal();
        view.ShowFinalCount(0);
        queue.Reset(StartMask(view.EmptyHole()));
        view.ShowBoardCount(queue.UpperIndex());

        const SearchRequest end = RunSearch(queue, view);
        if (end == SearchRequest::Restart) continue;
        return SearchStats{queue.FinishedCount, static_cast<int>(queue.Boards.size()), queue.ExpandedCount,
                           queue.LargestUpper, end == SearchRequest::Stop};
    }
}

SearchRequest RunSearch(BoardQueue& queue, SearchView& view)
{
    for (;;) {
        if (const SearchRequest request = view.ServeEvents(); request != SearchRequest::Continue) return request;

        // The first record of a position is the one expanded; later ones repeat it.
        const std::size_t head = queue.Head;
        const auto seen = static_cast<std::size_t>(queue.Boards[head].Mask) >> 1;
        if (!queue.Expanded[seen]) {
            queue.Expanded.set(seen);
            ++queue.ExpandedCount;
            ExpandBoard(queue, view, head);
        }

        ++queue.Head;
        view.ShowBoardCount(queue.UpperIndex());
        if (queue.Head == queue.Boards.size()) return SearchRequest::Continue;
    }
}

} // namespace pegmoor
