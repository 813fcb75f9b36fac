/*
 * Works through a queue of boards: each jump from a board appends a child record with its parent's
 * index, and a board without jumps is reported as a finished line whose moves are rebuilt from the
 * queue's records.
 */
#include "modBoard.h"

#include "ResultLine.h"
#include "SearchView.h"

#include <bit>
#include <string>

namespace pegmoor {

bool ExpandBoard(BoardQueue& queue, SearchView& view, std::size_t index)
{
    const bool jumped = ForEachJump(queue.Boards[index].Mask, [&](Mask next, const Jump& jump) {
        AddBoard(queue, view, next, index, jump);
    });
    if (jumped) return false;
    AddFinal(queue, view, index);
    return true;
}

void AddBoard(BoardQueue& queue, SearchView& view, Mask board, std::size_t parent, const Jump& jump)
{
    queue.Boards.push_back(BoardRecord{board, static_cast<std::int32_t>(parent),
                                       static_cast<std::int8_t>(JumpIndex(jump))});
    const int upper = queue.UpperIndex();
    queue.LargestUpper = std::max(queue.LargestUpper, upper);
    view.ShowBoardCount(upper);
}

void AddFinal(BoardQueue& queue, SearchView& view, std::size_t index)
{
    // One set bit counts as one peg, so a mask of 0b1001 gives a line for 2 pegs.
    const int pegs = std::popcount(static_cast<std::uint32_t>(queue.Boards[index].Mask));
    view.AddFinalLine(ResultLine(pegs, MovesOf(queue.Boards, index)));
    view.ShowFinalCount(++queue.FinishedCount);
}

} // namespace pegmoor
