#include "ResultLine.h"

#include <charconv>

namespace pegmoor {

std::string ResultLine(int pegs, std::string_view moves)
{
    std::string line;
    line.reserve(moves.size() + 4);
    line += '[';
    line += std::to_string(pegs);
    line += ']';
    line += moves;
    return line;
}

namespace {

struct SplitLine {
    int Pegs = 0;
    std::string_view Moves;
};

std::optional<SplitLine> Split(std::string_view line)
{
    if (line.size() < 3 || line.front() != '[') return std::nullopt;
    const auto close = line.find(']');
    if (close == std::string_view::npos || close == 1) return std::nullopt;
    int pegs = 0;
    const auto digits = line.substr(1, close - 1);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pegs);
    if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return SplitLine{pegs, line.substr(close + 1)};
}

} // namespace

std::optional<int> LinePegs(std::string_view line)
{
    if (const auto split = Split(line)) return split->Pegs;
    return std::nullopt;
}

bool LineLess(std::string_view a, std::string_view b)
{
    const auto left = Split(a);
    const auto right = Split(b);
    if (!left || !right) return a < b;
    if (left->Pegs != right->Pegs) return left->Pegs < right->Pegs;
    return left->Moves < right->Moves;
}

} // namespace pegmoor
