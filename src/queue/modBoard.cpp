#include "modBoard.h"

#include "ResultLine.h"
#include "SearchView.h"

#include <array>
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
    const int pegs = std::popcount(static_cast<std::uint32_t>(queue.Boards[index].Mask));
    view.AddFinalLine(ResultLine(pegs, MovesOf(queue.Boards, index)));
    view.ShowFinalCount(++queue.FinishedCount);
}

std::string MovesOf(const std::vector<BoardRecord>& boards, std::size_t index)
{
    std::array<std::int8_t, 16> path{}; // a game has at most 14 jumps
    std::size_t length = 0;
    for (auto at = static_cast<std::int32_t>(index); boards[at].Parent >= 0; at = boards[at].Parent)
        path[length++] = boards[at].JumpIndex;

    std::string moves;
    moves.reserve(length * 7);
    while (length > 0) AppendMove(moves, Jumps[path[--length]]);
    return moves;
}

} // namespace pegmoor
