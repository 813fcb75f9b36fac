#pragma once

#include "modConvert.h"

#include <string>
#include <string_view>

namespace pegmoor::cli {

// A position as the user writes it, or why it is not one.
struct ParsedPosition {
    Mask Board = 0;
    std::string Error; // empty when the text is a position
};

// A hole number, 1 to 15: the start with that hole empty.
ParsedPosition ParseHole(std::string_view text);

// One of three forms:
// - a hole number, 1 to 15: the start with that hole empty;
// - a move text, with or without its [n] count (*3W1*10SE3): the position
//   after these jumps, from the full board less the first jump's target;
// - a picture: 15 marks, o a peg and . an empty hole, the apex first and then
//   each row from the left (15; 13 14; 10 11 12; 6 7 8 9; 1 2 3 4 5), with
//   spaces, tabs, newlines and / between them ignored.
ParsedPosition ParsePosition(std::string_view text);

} // namespace pegmoor::cli
