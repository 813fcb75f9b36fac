#include "Replay.h"

#include "Quoted.h"
#include "ResultLine.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <optional>

namespace pegmoor {

namespace {

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool IsUpper(char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; }

// A hole number written as the move text writes it: 1 to the board's last
// hole, no leading zero.
std::optional<int> ParseHole(std::string_view digits, int holes)
{
    if (digits.empty() || digits.size() > 2 || digits.front() == '0') return std::nullopt;
    int hole = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), hole);
    if (hole < 1 || hole > holes) return std::nullopt;
    return hole;
}

// The jump that a move such as "3W1" (without its star) names, if any.
template <int Rows>
std::optional<Jump> ParseMove(std::string_view text, std::string& why)
{
    std::size_t at = 0;
    while (at < text.size() && IsDigit(text[at])) ++at;
    const auto from = ParseHole(text.substr(0, at), Geometry<Rows>::Holes);
    const std::size_t lettersAt = at;
    while (at < text.size() && IsUpper(text[at])) ++at;
    const auto letters = text.substr(lettersAt, at - lettersAt);
    const auto to = ParseHole(text.substr(at), Geometry<Rows>::Holes);
    if (!from || letters.empty() || !to || !std::all_of(text.begin() + at, text.end(), IsDigit)) {
        why = "not a move of the form *HOLE DIRECTION HOLE";
        return std::nullopt;
    }
    for (const Jump& jump : JumpTable<Rows>::From(*from))
        if (Letters(jump.Way) == letters && jump.To == *to) return jump;
    why = "the board has no such jump";
    return std::nullopt;
}

std::string HoleText(int hole) { return "hole " + std::to_string(hole); }

Wide Bit(int hole) { return Wide{1} << hole; }

template <int Rows>
Replay ReplayOn(std::string_view line, std::optional<Wide> from)
{
    using Shape = Geometry<Rows>;
    Replay replay;
    replay.Rows = Rows;
    std::optional<int> count;
    if (!line.empty() && line.front() == '[') {
        count = LinePegs(line);
        if (!count) {
            replay.Error = "the line does not start with a count such as [1]";
            return replay;
        }
        line.remove_prefix(line.find(']') + 1);
    }
    // A result line records at least one jump: without one it would not say
    // which hole the game started with empty.
    if (line.empty()) {
        replay.Error = count ? "the line has no jump after its count" : "the line is empty";
        return replay;
    }
    if (line.front() != '*') {
        replay.Error = "the moves do not start with *";
        return replay;
    }

    Wide board = from.value_or(Wide{Shape::Full});
    if (from) replay.Start = *from;
    int number = 0;
    while (!line.empty()) {
        const auto end = line.find('*', 1);
        const auto move = line.substr(0, end);
        line.remove_prefix(move.size());
        ++number;

        std::string why;
        const auto jump = ParseMove<Rows>(move.substr(1), why);
        if (jump && number == 1 && !from) {
            replay.Start = Shape::Full & ~Bit(jump->To);
            board = replay.Start;
        }
        if (jump) {
            if ((board & Bit(jump->From)) == 0) why = HoleText(jump->From) + " holds no peg";
            else if ((board & Bit(jump->Over)) == 0) why = HoleText(jump->Over) + " holds no peg to jump over";
            else if ((board & Bit(jump->To)) != 0) why = HoleText(jump->To) + " is not empty";
        }
        if (!why.empty()) {
            replay.Error = "move " + std::to_string(number) + " (" + Quoted(move) + "): " + why;
            return replay;
        }
        board ^= jump->template Flip<Wide>();
        replay.Steps.push_back(ReplayStep{std::string(move), *jump, board});
    }

    const int left = bits::Count(board);
    if (count && *count != left)
        replay.Error = "[" + std::to_string(*count) + "] does not match the " + std::to_string(left) + " pegs left";
    return replay;
}

} // namespace

Replay ReplayLine(std::string_view line, int rows)
{
    return WithAnyRows(rows, [&]<int Rows>() { return ReplayOn<Rows>(line, std::nullopt); });
}

Replay ReplayFrom(std::string_view line, Wide position, int rows)
{
    return WithAnyRows(rows, [&]<int Rows>() { return ReplayOn<Rows>(line, position); });
}

std::string DrawBoard(Wide board, int rows)
{
    std::string picture;
    for (int row = rows; row >= 1; --row) {
        picture.append(static_cast<std::size_t>(row - 1), ' ');
        const int first = shape::RowStart(rows, row);
        for (int hole = first; hole < first + shape::RowLength(rows, row); ++hole) {
            if (hole != first) picture += ' ';
            picture += (board & Bit(hole)) != 0 ? 'o' : '.';
        }
        picture += '\n';
    }
    return picture;
}

} // namespace pegmoor
