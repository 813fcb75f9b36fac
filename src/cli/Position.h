#pragma once

#include "Bits.h"
#include "Geometry.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace pegmoor::cli {

// A position as the user writes it, or why it is not one. Bit h of the board
// is set when hole h holds a peg; 128 bits hold every size.
struct ParsedPosition {
    Wide Board = 0;
    std::string Error; // empty when the text is a position
};

// How the board was chosen, for the messages that point to --rows.
struct BoardChoice {
    int Rows = 5;
    bool Given = false; // with --rows
    int Largest = LargestRows; // the largest board the program takes
};

// A hole number of the board: the start with that hole empty.
ParsedPosition ParseHole(std::string_view text, BoardChoice board = {});

// --finish: the hole the last peg is to end in.
struct ParsedFinish {
    int Hole = 0;
    std::string Error; // empty when the text is a hole of the board
};
ParsedFinish ParseFinish(std::string_view text, BoardChoice board = {});

// One of three forms:
// - a hole number: the start with that hole empty;
// - a move text, with or without its [n] count (*3W1*10SE3): the position
//   after these jumps, from the full board less the first jump's target;
// - a picture: a mark for every hole, o a peg and . an empty hole, the apex
//   first and then each row from the left (15; 13 14; 10 11 12; 6 7 8 9;
//   1 2 3 4 5 on 15 holes), with spaces, tabs, newlines and / between them
//   ignored.
ParsedPosition ParsePosition(std::string_view text, BoardChoice board = {});

} // namespace pegmoor::cli
