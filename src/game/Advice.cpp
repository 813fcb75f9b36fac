#include "Advice.h"

#include "Analysis.h"
#include "Budget.h"
#include "Exhaustive.h"
#include "Replay.h"
#include "Solve.h"

#include <algorithm>

namespace pegmoor::play {

void Watch::Report(const ProgressReport& report)
{
    if (cancelled_ && cancelled_()) throw Cancelled{};
    if (TimeIsUp()) throw TimeUp{};
    if (show_) show_(report);
}

namespace {

std::vector<Jump> JumpsOfLine(const std::string& line, std::uint64_t position, int rows)
{
    std::vector<Jump> jumps;
    const Replay replay = ReplayFrom(line, position, rows);
    for (const ReplayStep& step : replay.Steps) jumps.push_back(step.Made);
    return jumps;
}

template <int Rows>
std::vector<JumpAdvice> Counted(std::uint64_t position, Watch& watch)
{
    std::vector<JumpAdvice> advice;
    for (const HintRow& row : Hint<Rows>(static_cast<MaskOf<Rows>>(position), watch))
        advice.push_back(JumpAdvice{row.Move, row.After.Fewest == 1 ? Verdict::Keeps : Verdict::Loses, true,
                                    row.After.Fewest, row.After.Games, row.After.OnePegGames});
    return advice;
}

template <int Rows>
std::vector<JumpAdvice> Searched(std::uint64_t position, Watch& watch, std::chrono::milliseconds limit)
{
    std::vector<JumpAdvice> advice;
    watch.SetDeadline(Watch::Clock::now() + limit);
    MemoryBudget budget(DefaultMemoryLimit());
    for (const Jump& jump : JumpTable<Rows>::All) {
        if (!jump.Legal(position)) continue;
        JumpAdvice one{jump};
        if (!watch.TimeIsUp()) {
            try {
                const Solution solution = SolvePosition<Rows>(position ^ jump.Flip<std::uint64_t>(), std::nullopt, budget, watch);
                if (solution.What == Solution::Kind::Found) one.Keeps = Verdict::Keeps;
                if (solution.What == Solution::Kind::Impossible) one.Keeps = Verdict::Loses;
            } catch (const Watch::TimeUp&) {
            }
        }
        advice.push_back(one);
    }
    watch.SetDeadline(std::nullopt);
    return advice;
}

} // namespace

bool FewestKnown(int rows) { return rows <= MostExhaustiveRows; }

std::vector<JumpAdvice> AdviseJumps(int rows, std::uint64_t position, Watch& watch, std::chrono::milliseconds limit)
{
    return WithRows(rows, [&]<int Rows>() {
        if constexpr (Rows <= MostExhaustiveRows) return Counted<Rows>(position, watch);
        else return Searched<Rows>(position, watch, limit);
    });
}

LineFound SolveFrom(int rows, std::uint64_t position, std::optional<int> finish, bool fewest, Watch& watch)
{
    LineFound found;
    if (fewest && FewestKnown(rows)) {
        const std::vector<FewestFinish> finishes = WithRows(rows, [&]<int Rows>() {
            if constexpr (Rows <= MostExhaustiveRows) return FewestMoves<Rows>(static_cast<MaskOf<Rows>>(position), watch);
            else return std::vector<FewestFinish>{};
        });
        const FewestFinish* best = nullptr;
        for (const FewestFinish& one : finishes)
            if ((!finish || one.Hole == *finish) && (best == nullptr || one.Moves < best->Moves)) best = &one;
        if (best != nullptr) {
            found.What = LineFound::Kind::Found;
            found.Jumps = JumpsOfLine(best->Line, position, rows);
            found.Moves = best->Moves;
            return found;
        }
        // No game does it: the search for one solution says why, in its words.
    }
    MemoryBudget budget(DefaultMemoryLimit());
    const Solution solution =
        WithRows(rows, [&]<int Rows>() { return SolvePosition<Rows>(position, finish, budget, watch); });
    switch (solution.What) {
    case Solution::Kind::Found:
        found.What = LineFound::Kind::Found;
        found.Jumps = JumpsOfLine(solution.Line, position, rows);
        found.Moves = solution.Moves;
        break;
    case Solution::Kind::Impossible: found.What = LineFound::Kind::Impossible; break;
    case Solution::Kind::OutOfMemory: found.What = LineFound::Kind::OutOfMemory; break;
    }
    found.Why = solution.Why;
    return found;
}

} // namespace pegmoor::play
