#pragma once

#include "modConvert.h"

#include <algorithm>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pegmoor {

// One queued position. Its move text is the parent's followed by the jump
// that led here; the starting record has no parent.
struct BoardRecord {
    std::int32_t Mask = 0;
    std::int32_t Parent = -1;
    std::int8_t JumpIndex = -1;
};

// The queue of one search. Records are never removed: the head only moves on,
// so the records behind it stay available as parents for the move texts.
struct BoardQueue {
    std::vector<BoardRecord> Boards;
    std::size_t Head = 0;
    std::bitset<(1 << 15)> Expanded; // indexed by mask / 2; bit 0 of a mask is never set

    int FinishedCount = 0;
    int ExpandedCount = 0;
    int LargestUpper = 0;

    void Reset(Mask start)
    {
        Boards.clear();
        Boards.push_back(BoardRecord{start, -1, -1});
        Head = 0;
        Expanded.reset();
        FinishedCount = 0;
        ExpandedCount = 0;
        LargestUpper = 0;
    }

    // Records waiting behind the head; 0 also once the queue has run dry.
    int UpperIndex() const
    {
        const auto waiting = static_cast<int>(Boards.size() - Head);
        return std::max(waiting - 1, 0);
    }
};

} // namespace pegmoor
