#include "Position.h"

#include "Quoted.h"
#include "Replay.h"
#include "SearchRun.h"
#include "modFunctions.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace pegmoor::cli {

namespace {

// The holes in the order in which a picture shows them: apex first, then each row from the left.
constexpr std::array<int, HoleCount> PictureOrder{15, 13, 14, 10, 11, 12, 6, 7, 8, 9, 1, 2, 3, 4, 5};

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

bool LooksLikeNumber(std::string_view text)
{
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
}

ParsedPosition ParsePicture(std::string_view text)
{
    Mask board = 0;
    std::size_t marks = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '/') continue;
        if (c != 'o' && c != '.')
            return {0, "the picture " + Quoted(text) + " has " + Quoted(text.substr(at, 1)) + " at character " +
                           std::to_string(at + 1) + ": its marks are o for a peg and . for an empty hole"};
        if (marks < PictureOrder.size() && c == 'o') board |= HoleBit(PictureOrder[marks]);
        ++marks;
    }
    if (marks != PictureOrder.size())
        return {0, "the picture " + Quoted(text) + " has " + std::to_string(marks) +
                       " marks: a board has 15, o for a peg and . for an empty hole"};
    return {board, {}};
}

ParsedPosition ParseMoves(std::string_view text)
{
    const Replay replay = ReplayLine(text);
    if (!replay.Error.empty()) return {0, "the move text " + Quoted(text) + " is not a game: " + replay.Error};
    return {replay.Steps.back().After, {}};
}

} // namespace

ParsedPosition ParseHole(std::string_view text)
{
    int hole = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), hole);
    if (text.empty() || !IsDigit(text.front()) || error != std::errc{} || end != text.data() + text.size() ||
        hole < 1 || hole > HoleCount)
        return {0, "the hole must be a number from 1 to 15, not " + Quoted(text)};
    return {StartMask(hole), {}};
}

ParsedPosition ParsePosition(std::string_view text)
{
    if (LooksLikeNumber(text)) return ParseHole(text);
    if (!text.empty() && (text.front() == '[' || text.front() == '*')) return ParseMoves(text);
    return ParsePicture(text);
}

} // namespace pegmoor::cli
