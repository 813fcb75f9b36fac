#include "Analysis.h"

#include "ResultLine.h"
#include "Sweep.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <optional>
#include <utility>

namespace pegmoor {

namespace {

using sweep::Mask32;

// Every position reachable from `start`, level by level, each level sorted.
template <int Rows>
std::vector<std::vector<Mask32>> LevelsFrom(Mask32 start, Progress& progress, std::string_view task)
{
    std::vector<std::vector<Mask32>> levels{{start}};
    std::uint64_t reached = 1;
    for (;;) {
        progress.Report(ProgressReport{task, static_cast<int>(levels.size()) - 1, reached, 0, {}});
        std::vector<Mask32> next;
        sweep::Forward<Rows>(levels.back(), std::uint8_t{0}, [](std::uint8_t&, std::size_t, int) {},
                             [&](Mask32 mask, std::uint8_t) { next.push_back(mask); });
        if (next.empty()) return levels;
        reached += next.size();
        levels.push_back(std::move(next));
    }
}

std::size_t IndexOf(const std::vector<Mask32>& level, Mask32 mask)
{
    return static_cast<std::size_t>(std::lower_bound(level.begin(), level.end(), mask) - level.begin());
}

// The outcome of every position of a level, kept column by column.
struct Outcomes {
    std::vector<Count128> Games;
    std::vector<Count128> OnePegGames;
    std::vector<std::uint8_t> Fewest;

    explicit Outcomes(std::size_t size) : Games(size), OnePegGames(size), Fewest(size) {}

    Outcome At(std::size_t i) const { return Outcome{Fewest[i], Games[i].Value(), OnePegGames[i].Value()}; }
};

struct Gathered {
    Count128 Games;
    Count128 OnePegGames;
    std::uint8_t Fewest = std::numeric_limits<std::uint8_t>::max();
};

struct Backwards {
    Outcome Root;                   // of the position itself
    std::vector<Mask32> Next;       // the positions one jump from it
    std::optional<Outcomes> AtNext; // and theirs
};

// The outcomes of a position and of the positions one jump from it, worked
// out backwards from the positions without a jump, level by level; each
// level is let go of once the one before it is done.
template <int Rows>
Backwards OutcomesOf(std::vector<std::vector<Mask32>> levels, Progress& progress, std::string_view task)
{
    Backwards result;
    if (levels.size() > 1) result.Next = levels[1];
    const auto Finished = [](Outcomes& into, std::size_t i, Mask32 mask) {
        const int pegs = std::popcount(mask);
        into.Games[i] = Count128(1);
        into.OnePegGames[i] = Count128(pegs == 1 ? 1 : 0);
        into.Fewest[i] = static_cast<std::uint8_t>(pegs);
    };
    Outcomes after(levels.back().size());
    for (std::size_t i = 0; i < levels.back().size(); ++i) Finished(after, i, levels.back()[i]);
    if (levels.size() == 2) result.AtNext = after;

    for (std::size_t level = levels.size() - 1; level-- > 0;) {
        progress.Report(ProgressReport{task, static_cast<int>(level), levels[level].size(), 0, {}});
        Outcomes here(levels[level].size());
        sweep::Backward<Rows>(
            levels[level], levels[level + 1], Gathered{},
            [&](Gathered& entry, std::size_t child, int) {
                entry.Games += after.Games[child];
                entry.OnePegGames += after.OnePegGames[child];
                entry.Fewest = std::min(entry.Fewest, after.Fewest[child]);
            },
            [&](std::size_t parent, const Gathered& entry, bool jumped) {
                if (!jumped) return Finished(here, parent, levels[level][parent]);
                here.Games[parent] = entry.Games;
                here.OnePegGames[parent] = entry.OnePegGames;
                here.Fewest[parent] = entry.Fewest;
            },
            [&](std::size_t child) {
                __builtin_prefetch(&after.Games[child]);
                __builtin_prefetch(&after.OnePegGames[child]);
            });
        levels[level + 1] = {};
        if (level == 1) result.AtNext = here;
        after = std::move(here);
    }
    result.Root = after.At(0);
    return result;
}

} // namespace

template <int Rows>
Outcome OutcomeFrom(MaskOf<Rows> position, Progress& progress)
{
    return OutcomesOf<Rows>(LevelsFrom<Rows>(position, progress, "games"), progress, "games").Root;
}

template <int Rows>
std::vector<HintRow> Hint(MaskOf<Rows> position, Progress& progress)
{
    const Backwards after = OutcomesOf<Rows>(LevelsFrom<Rows>(position, progress, "hint"), progress, "hint");
    std::vector<HintRow> rows;
    for (const Jump& jump : JumpTable<Rows>::All) {
        if (!jump.Legal(position)) continue;
        const Mask32 next = position ^ jump.template Flip<Mask32>();
        rows.push_back(HintRow{jump, after.AtNext->At(IndexOf(after.Next, next))});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const HintRow& a, const HintRow& b) {
        if (a.After.Fewest != b.After.Fewest) return a.After.Fewest < b.After.Fewest;
        return a.After.OnePegGames > b.After.OnePegGames;
    });
    return rows;
}

namespace {

constexpr std::uint8_t Unreached = std::numeric_limits<std::uint8_t>::max();

// The fewest moves to each position of a level, and the holes the last jump
// can have landed in to take that few: a game that gets there in one move
// more, by any landing hole, can continue no better than these, since only a
// jump from the hole just landed in is free.
struct Moves {
    std::vector<Mask32> Masks;
    std::vector<std::uint8_t> Fewest;
    std::vector<Mask32> Landed;
};

struct Candidate {
    Mask32 Landed = 0;
    std::uint8_t Fewest = Unreached;
};

template <int Rows>
class FewestSearch {
public:
    FewestSearch(Mask32 start, Progress& progress) : start_(start)
    {
        levels_.push_back(Moves{{start}, {0}, {0}});
        std::uint64_t reached = 1;
        for (;;) {
            progress.Report(ProgressReport{"fewest moves", static_cast<int>(levels_.size()) - 1, reached, 0, {}});
            const Moves& here = levels_.back();
            Moves next;
            sweep::Forward<Rows>(
                here.Masks, Candidate{},
                [&](Candidate& entry, std::size_t parent, int jump) {
                    const Jump& made = JumpTable<Rows>::All[static_cast<std::size_t>(jump)];
                    const bool goesOn = ((here.Landed[parent] >> made.From) & 1) != 0;
                    const auto moves = static_cast<std::uint8_t>(here.Fewest[parent] + (goesOn ? 0 : 1));
                    const Mask32 landed = Mask32{1} << made.To;
                    if (moves < entry.Fewest) entry = Candidate{landed, moves};
                    else if (moves == entry.Fewest) entry.Landed |= landed;
                },
                [&](Mask32 mask, const Candidate& entry) {
                    next.Masks.push_back(mask);
                    next.Fewest.push_back(entry.Fewest);
                    next.Landed.push_back(entry.Landed);
                });
            if (next.Masks.empty()) break;
            reached += next.Masks.size();
            levels_.push_back(std::move(next));
        }
    }

    std::vector<FewestFinish> Finishes() const
    {
        std::vector<FewestFinish> finishes;
        const int last = std::popcount(start_) - 1; // the level of one peg
        if (last < 1 || static_cast<std::size_t>(last) >= levels_.size()) return finishes;
        const Moves& level = levels_[static_cast<std::size_t>(last)];
        for (int hole = 1; hole <= Geometry<Rows>::Holes; ++hole) {
            const Mask32 single = Mask32{1} << hole;
            const std::size_t at = IndexOf(level.Masks, single);
            if (at == level.Masks.size() || level.Masks[at] != single) continue;
            finishes.push_back(FewestFinish{hole, level.Fewest[at], GameTo(last, single, hole)});
        }
        return finishes;
    }

private:
    // The fewest moves to `board` at `level` with the last jump landed in
    // `landed` (0: no jump yet), or Unreached.
    int MovesTo(int level, Mask32 board, int landed) const
    {
        if (level == 0) return board == start_ && landed == 0 ? 0 : Unreached;
        if (landed == 0 || ((board >> landed) & 1) == 0) return Unreached;
        const Moves& before = levels_[static_cast<std::size_t>(level - 1)];
        int best = Unreached;
        for (const Jump& jump : JumpTable<Rows>::All) {
            if (jump.To != landed) continue;
            const Mask32 parent = board ^ jump.template Flip<Mask32>();
            if (!jump.Legal(parent)) continue;
            const std::size_t at = IndexOf(before.Masks, parent);
            if (at == before.Masks.size() || before.Masks[at] != parent) continue;
            best = std::min(best, before.Fewest[at] + (((before.Landed[at] >> jump.From) & 1) != 0 ? 0 : 1));
        }
        return best;
    }

    bool Reached(int level, Mask32 board) const
    {
        const auto& masks = levels_[static_cast<std::size_t>(level)].Masks;
        const std::size_t at = IndexOf(masks, board);
        return at < masks.size() && masks[at] == board;
    }

    // A game that takes the fewest moves to `board` (at `level`, the last
    // jump landed in `landed`), found backwards from its end: at each step
    // the first jump in table order into this state from a state whose count
    // accounts for it exactly, and the first such hole the jump before landed in.
    std::string GameTo(int level, Mask32 board, int landed) const
    {
        std::vector<const Jump*> path;
        for (; level > 0; --level) {
            const int count = MovesTo(level, board, landed);
            const Jump* step = nullptr;
            int earlier = 0;
            for (const Jump& jump : JumpTable<Rows>::All) {
                const Mask32 before = board ^ jump.template Flip<Mask32>();
                if (jump.To != landed || !jump.Legal(before) || !Reached(level - 1, before)) continue;
                for (earlier = 0; earlier <= Geometry<Rows>::Holes; ++earlier) {
                    const int was = MovesTo(level - 1, before, earlier);
                    if (was != Unreached && was + (jump.From == earlier ? 0 : 1) == count) break;
                }
                if (earlier <= Geometry<Rows>::Holes) {
                    step = &jump;
                    break;
                }
            }
            path.push_back(step); // every reached state has a step back
            board ^= step->template Flip<Mask32>();
            landed = earlier;
        }
        std::string text;
        for (auto jump = path.rbegin(); jump != path.rend(); ++jump) AppendMove(text, **jump);
        return ResultLine(1, text);
    }

    Mask32 start_;
    std::vector<Moves> levels_;
};

} // namespace

template <int Rows>
std::vector<FewestFinish> FewestMoves(MaskOf<Rows> start, Progress& progress)
{
    return FewestSearch<Rows>(start, progress).Finishes();
}

template Outcome OutcomeFrom<4>(MaskOf<4>, Progress&);
template Outcome OutcomeFrom<5>(MaskOf<5>, Progress&);
template Outcome OutcomeFrom<6>(MaskOf<6>, Progress&);
template Outcome OutcomeFrom<7>(MaskOf<7>, Progress&);
template std::vector<HintRow> Hint<4>(MaskOf<4>, Progress&);
template std::vector<HintRow> Hint<5>(MaskOf<5>, Progress&);
template std::vector<HintRow> Hint<6>(MaskOf<6>, Progress&);
template std::vector<HintRow> Hint<7>(MaskOf<7>, Progress&);
template std::vector<FewestFinish> FewestMoves<4>(MaskOf<4>, Progress&);
template std::vector<FewestFinish> FewestMoves<5>(MaskOf<5>, Progress&);
template std::vector<FewestFinish> FewestMoves<6>(MaskOf<6>, Progress&);
template std::vector<FewestFinish> FewestMoves<7>(MaskOf<7>, Progress&);

} // namespace pegmoor
