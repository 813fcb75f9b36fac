#include "SearchRun.h"

#include "modBoard.h"
#include "modFunctions.h"

namespace pegmoor {

namespace {

constexpr std::size_t ExpectedRecords = 1 << 14; // the largest start queues 15,773

// One run, on a queue that may hold an earlier run. The start is asked for
// once the results are cleared, as the window expects.
template <typename StartFn>
SearchRequest RunFrom(BoardQueue& queue, SearchView& view, StartFn start)
{
    view.ClearFinal();
    view.ShowFinalCount(0);
    queue.Reset(start());
    view.ShowBoardCount(queue.UpperIndex());
    return RunSearch(queue, view);
}

SearchStats StatsOf(const BoardQueue& queue, SearchRequest end)
{
    return SearchStats{queue.FinishedCount, static_cast<int>(queue.Boards.size()), queue.ExpandedCount,
                       queue.LargestUpper, end == SearchRequest::Stop};
}

} // namespace

Mask StartMask(int emptyHole)
{
    if (emptyHole < 1 || emptyHole > HoleCount) return FullMask;
    return FullMask & ~HoleBit(emptyHole);
}

SearchStats StartSearch(SearchView& view)
{
    BoardQueue queue;
    queue.Boards.reserve(ExpectedRecords);
    for (;;) {
        const SearchRequest end = RunFrom(queue, view, [&] { return StartMask(view.EmptyHole()); });
        if (end != SearchRequest::Restart) return StatsOf(queue, end);
    }
}

SearchStats SearchFrom(Mask start, SearchView& view)
{
    BoardQueue queue;
    queue.Boards.reserve(ExpectedRecords);
    return StatsOf(queue, RunFrom(queue, view, [start] { return start; }));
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
