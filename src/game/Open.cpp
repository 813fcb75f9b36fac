#include "Open.h"

#include "Geometry.h"
#include "Position.h"
#include "Quoted.h"
#include "Replay.h"

#include <bit>

namespace pegmoor::play {

namespace {

std::string_view Trimmed(std::string_view text)
{
    constexpr std::string_view space = " \t\r\n";
    const auto first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

bool IsLine(std::string_view text) { return !text.empty() && (text.front() == '[' || text.front() == '*'); }

// The game the text gives on `rows` rows, or why it gives none there.
Opened OpenOn(std::string_view text, int rows)
{
    const cli::ParsedPosition parsed = cli::ParsePosition(text, cli::BoardChoice{rows, true});
    if (!parsed.Error.empty()) return {std::nullopt, parsed.Error};
    if (!IsLine(text)) {
        const std::uint64_t full = ((std::uint64_t{1} << shape::Holes(rows)) - 1) << 1;
        const std::uint64_t empty = full & ~parsed.Board;
        const bool opening = empty != 0 && (empty & (empty - 1)) == 0;
        // A hole, or a picture of a start: a new game, whose copy is a result line.
        if (opening) return {Game::Opening(rows, std::countr_zero(empty)), {}};
        return {Game::FromPosition(rows, parsed.Board), {}};
    }
    const Replay replay = ReplayLine(text, rows);
    Game game = Game::FromPosition(rows, replay.Start);
    for (const ReplayStep& step : replay.Steps) game.Play(step.Made);
    return {std::move(game), {}};
}

} // namespace

Opened OpenText(std::string_view text, int rows, bool onlyRows)
{
    if (text.size() > LongestText)
        return {std::nullopt, "the text has " + std::to_string(text.size()) + " characters: far too long for a position"};
    text = Trimmed(text);
    if (text.empty()) return {std::nullopt, "the text is empty: it is not a position"};
    Opened here = OpenOn(text, rows);
    if (here.Played || onlyRows) return here;
    for (int other = FewestRows; other <= MostRows; ++other) {
        if (other == rows) continue;
        if (Opened there = OpenOn(text, other); there.Played) return there;
    }
    return here;
}

} // namespace pegmoor::play
