#pragma once

#include <optional>
#include <string>
#include <string_view>

// A result line is "[" pegs left "]" followed by the move text, for example
// [1]*3W1*10SE3... The move text is empty for a board that nobody moved on.

namespace pegmoor {

std::string ResultLine(int pegs, std::string_view moves);

// The pegs left that a line starts with, or nothing when it has no "[n]" prefix.
std::optional<int> LinePegs(std::string_view line);

// List order: fewest pegs left first, then the move text character by character.
bool LineLess(std::string_view a, std::string_view b);

} // namespace pegmoor
