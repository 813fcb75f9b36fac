#pragma once

#include "JumpTable.h"
#include "modPublic.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pegmoor {

class SearchView;

// Hands every jump that the peg on `hole` can make to `addBoard`, as the
// position after the jump and the jump itself, in direction order. Gives true
// when at least one jump was made.
template <typename AddBoardFn>
constexpr bool TryJumps(Mask board, int hole, AddBoardFn&& addBoard)
{
    bool jumped = false;
    for (const Jump& jump : JumpsFrom(hole)) {
        if (!jump.Fits(board)) continue;
        addBoard(board ^ jump.Flip(), jump);
        jumped = true;
    }
    return jumped;
}

// Hands every jump on `board` to `addBoard` as TryJumps does, pegs taken by
// hole number: the order in which the search tries them. Gives true when
// there was at least one.
template <typename AddBoardFn>
constexpr bool ForEachJump(Mask board, AddBoardFn&& addBoard)
{
    bool jumped = false;
    for (auto pegs = static_cast<std::uint32_t>(board); pegs != 0; pegs &= pegs - 1)
        jumped |= TryJumps(board, std::countr_zero(pegs), addBoard);
    return jumped;
}

// Lets every peg of record `index` try its jumps; a record with none is finished.
bool ExpandBoard(BoardQueue& queue, SearchView& view, std::size_t index);
void AddBoard(BoardQueue& queue, SearchView& view, Mask board, std::size_t parent, const Jump& jump);
void AddFinal(BoardQueue& queue, SearchView& view, std::size_t index);

// The move text of the record at `index`, oldest jump first.
std::string MovesOf(const std::vector<BoardRecord>& boards, std::size_t index);

} // namespace pegmoor
