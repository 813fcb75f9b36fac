#pragma once

// Games played out by brute force on the board of Triangle.h, written apart
// from the program's own search so that the two can be compared: what each
// line leads to, the first path breadth-first, every game counted or walked,
// and the fewest moves.

#include "Triangle.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace games {

using Board = std::int32_t;
using triangle::Moves;

inline int PegCount(Board board) { return std::popcount(static_cast<std::uint32_t>(board)); }

inline bool HasJump(Board board)
{
    return std::any_of(Moves().begin(), Moves().end(), [&](const auto& m) { return triangle::CanMake(board, m); });
}

inline const triangle::Move* MoveNamed(const std::string& text)
{
    const auto it = std::find_if(Moves().begin(), Moves().end(), [&](const auto& m) { return triangle::Text(m) == text; });
    return it == Moves().end() ? nullptr : &*it;
}

// The moves of a move text ("*3W1*10SE3", after a leading "[n]"), or nothing when one is not a move.
inline std::vector<const triangle::Move*> MovesOf(const std::string& line)
{
    std::string rest = line.starts_with('[') && line.find(']') != std::string::npos ? line.substr(line.find(']') + 1) : line;
    std::vector<const triangle::Move*> moves;
    while (!rest.empty()) {
        const auto next = rest.find('*', 1);
        const triangle::Move* move = MoveNamed(rest.substr(0, next));
        if (move == nullptr) return {};
        moves.push_back(move);
        rest.erase(0, next == std::string::npos ? rest.size() : next);
    }
    return moves;
}

// Plays a line's moves from `start`; the end position, or -1 for an illegal move.
inline Board Play(const std::string& line, Board start)
{
    Board board = start;
    for (const triangle::Move* move : MovesOf(line)) {
        if (!triangle::CanMake(board, *move)) return -1;
        board = triangle::Make(board, *move);
    }
    return board;
}

// Runs of jumps by one peg in a line: a jump continues a move when it leaves
// the hole that the jump before it landed in.
inline int MoveCount(const std::string& line)
{
    int moves = 0;
    int landed = 0;
    for (const triangle::Move* move : MovesOf(line)) {
        if (move->from != landed) ++moves;
        landed = move->to;
    }
    return moves;
}

// Breadth-first from `start`, keeping for each position the first path that
// reaches it, pegs tried in hole order and each peg's jumps in direction
// order; the result line of every position without a jump, unsorted.
inline std::vector<std::string> FirstPathLines(Board start)
{
    std::vector<std::pair<Board, std::string>> level{{start, ""}};
    std::vector<std::string> lines;
    while (!level.empty()) {
        std::vector<std::pair<Board, std::string>> next;
        std::set<Board> reached;
        for (const auto& [board, path] : level) {
            bool jumped = false;
            for (const auto& m : Moves()) {
                if (!triangle::CanMake(board, m)) continue;
                jumped = true;
                const Board after = triangle::Make(board, m);
                if (reached.insert(after).second) next.emplace_back(after, path + triangle::Text(m));
            }
            if (!jumped) lines.push_back("[" + std::to_string(PegCount(board)) + "]" + path);
        }
        level = std::move(next);
    }
    return lines;
}

struct Counts {
    std::uint64_t games = 0;
    std::uint64_t onePeg = 0;
    int fewest = INT_MAX;

    bool operator==(const Counts&) const = default;
};

// Depth-first through every game, remembering what each position leads to.
struct Explorer {
    std::unordered_map<Board, Counts> seen;
    std::set<Board> ends;
    std::uint64_t appends = 0; // one per jump out of every position

    Counts Explore(Board board)
    {
        if (const auto it = seen.find(board); it != seen.end()) return it->second;
        Counts counts;
        bool jumped = false;
        for (const auto& m : Moves()) {
            if (!triangle::CanMake(board, m)) continue;
            jumped = true;
            ++appends;
            const Counts after = Explore(triangle::Make(board, m));
            counts.games += after.games;
            counts.onePeg += after.onePeg;
            counts.fewest = std::min(counts.fewest, after.fewest);
        }
        if (!jumped) {
            ends.insert(board);
            counts = {1, PegCount(board) == 1 ? 1u : 0u, PegCount(board)};
        }
        seen.emplace(board, counts);
        return counts;
    }
};

// Plays out every game from `board`, one by one, without remembering anything.
inline void WalkEveryGame(Board board, Counts& counts)
{
    bool jumped = false;
    for (const auto& m : Moves()) {
        if (!triangle::CanMake(board, m)) continue;
        jumped = true;
        WalkEveryGame(triangle::Make(board, m), counts);
    }
    if (jumped) return;
    ++counts.games;
    counts.onePeg += PegCount(board) == 1 ? 1 : 0;
    counts.fewest = std::min(counts.fewest, PegCount(board));
}

// For every hole the last peg can end in, the fewest moves from `board`,
// where the last jump landed in `landed` (0: no jump yet).
class FewestModel {
public:
    std::map<int, int> From(Board board, int landed = 0)
    {
        const auto key = std::make_pair(board, landed);
        if (const auto it = memo_.find(key); it != memo_.end()) return it->second;
        std::map<int, int> best;
        if (PegCount(board) == 1) best[std::countr_zero(static_cast<std::uint32_t>(board))] = 0;
        for (const auto& m : Moves()) {
            if (!triangle::CanMake(board, m)) continue;
            const int cost = m.from == landed ? 0 : 1;
            for (const auto& [hole, moves] : From(triangle::Make(board, m), m.to)) {
                const auto it = best.find(hole);
                if (it == best.end() || moves + cost < it->second) best[hole] = moves + cost;
            }
        }
        memo_.emplace(key, best);
        return best;
    }

private:
    std::map<std::pair<Board, int>, std::map<int, int>> memo_;
};

} // namespace games
