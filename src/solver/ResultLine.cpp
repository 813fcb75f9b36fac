#include "ResultLine.h"

#include "JumpTable.h"

#include <array>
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
