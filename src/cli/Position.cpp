#include "Position.h"

#include "Geometry.h"
#include "Quoted.h"
#include "Replay.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <vector>

namespace pegmoor::cli {

namespace {

Wide Bit(int hole) { return Wide{1} << hole; }
Wide Full(int rows) { return ((Wide{1} << shape::Holes(rows)) - 1) << 1; }

// The holes in the order in which a picture shows them: apex first, then each row from the left.
std::vector<int> PictureOrder(int rows)
{
    std::vector<int> order;
    for (int row = rows; row >= 1; --row)
        for (int column = 1; column <= shape::RowLength(rows, row); ++column) order.push_back(shape::HoleAt(rows, row, column));
    return order;
}

// Why a picture has the wrong number of marks: another size of board, or none.
std::string WrongMarks(std::string_view text, std::size_t marks, BoardChoice board)
{
    const std::string start = "the picture " + Quoted(text) + " has " + std::to_string(marks) + " marks: ";
    for (int rows = FewestRows; rows <= board.Largest; ++rows) {
        if (static_cast<std::size_t>(shape::Holes(rows)) != marks) continue;
        const std::string other = std::to_string(rows);
        if (board.Given) return start + "that is a board of " + other + " rows, not of " + std::to_string(board.Rows) + "; use --rows " + other;
        return start + "that is a board of " + other + " rows; add --rows " + other;
    }
    const std::string holes = std::to_string(shape::Holes(board.Rows));
    const std::string size = board.Rows == 5 ? "a board has " + holes : "a board of " + std::to_string(board.Rows) + " rows has " + holes;
    return start + size + ", o for a peg and . for an empty hole";
}

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

bool LooksLikeNumber(std::string_view text)
{
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
}

ParsedPosition ParsePicture(std::string_view text, BoardChoice choice)
{
    const std::vector<int> order = PictureOrder(choice.Rows);
    Wide board = 0;
    std::size_t marks = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '/') continue;
        if (c != 'o' && c != '.')
            return {0, "the picture " + Quoted(text) + " has " + Quoted(text.substr(at, 1)) + " at character " +
                           std::to_string(at + 1) + ": its marks are o for a peg and . for an empty hole"};
        if (marks < order.size() && c == 'o') board |= Bit(order[marks]);
        ++marks;
    }
    if (marks != order.size()) return {0, WrongMarks(text, marks, choice)};
    return {board, {}};
}

ParsedPosition ParseMoves(std::string_view text, BoardChoice choice)
{
    const Replay replay = ReplayLine(text, choice.Rows);
    if (!replay.Error.empty()) return {0, "the move text " + Quoted(text) + " is not a game: " + replay.Error};
    return {replay.Steps.back().After, {}};
}

} // namespace

namespace {

int HoleNumber(std::string_view text, int rows)
{
    int hole = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), hole);
    if (text.empty() || !IsDigit(text.front()) || error != std::errc{} || end != text.data() + text.size() ||
        hole < 1 || hole > shape::Holes(rows))
        return 0;
    return hole;
}

} // namespace

ParsedPosition ParseHole(std::string_view text, BoardChoice board)
{
    const int hole = HoleNumber(text, board.Rows);
    if (hole == 0)
        return {0, "the hole must be a number from 1 to " + std::to_string(shape::Holes(board.Rows)) + ", not " + Quoted(text)};
    return {Full(board.Rows) & ~Bit(hole), {}};
}

ParsedFinish ParseFinish(std::string_view text, BoardChoice board)
{
    const int hole = HoleNumber(text, board.Rows);
    if (hole == 0)
        return {0, "the finish must be a hole from 1 to " + std::to_string(shape::Holes(board.Rows)) + ", not " + Quoted(text)};
    return {hole, {}};
}

ParsedPosition ParsePosition(std::string_view text, BoardChoice board)
{
    if (LooksLikeNumber(text)) return ParseHole(text, board);
    if (!text.empty() && (text.front() == '[' || text.front() == '*')) return ParseMoves(text, board);
    return ParsePicture(text, board);
}

} // namespace pegmoor::cli
