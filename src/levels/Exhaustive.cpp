/*
 * Runs the breadth-first walk to list finished positions as text and to gather a search's figures
 * from one start or from all. The listing reads its moves back from the parent keys of one walk.
 * The figures come from WalkOrbit, which walks, completes the census and may walk again.
 * EveryStart calls it once for a group of symmetric starts, FiguresOf with a group of one.
 */
#include "Exhaustive.h"

#include "Census.h"
#include "ResultLine.h"
#include "Symmetry.h"

#include <algorithm>
#include <bit>

namespace pegmoor {

template <int Rows>
std::vector<std::string> FinishedLines(MaskOf<Rows> start, Progress& progress)
{
    // Table order is required: the low 7 bits of a key hold a jump's place in the walk's order,
    // and MovesTo uses them directly as an index into the jump table.
    const auto walked = walk::Walk<Rows, 1, walk::Wants{.Paths = true}>(start, {walk::TableOrder<Rows>()}, progress, "finished positions");
    const int pegs = std::popcount(start);
    std::vector<std::string> lines;
    lines.reserve(walked.Ends.size());
    // A jump takes one peg, so the level is the number of pegs gone: 14 at the start and level 13
    // leave 1.
    for (const auto& [level, place] : walked.Ends)
        lines.push_back(ResultLine(pegs - level, walk::MovesTo<Rows>(walked.ParentKeys, level, place)));
    std::sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) { return LineLess(a, b); });
    return lines;
}

namespace {

// One walk for a start and the starts symmetric to it: the figures that do
// not depend on the order of the search are theirs too, and each has a lane
// for the largest queue. The walk takes the census on its way, as far as the
// queues need it; should the census show that a level beyond can still raise
// a queue, the walk goes again, with the whole census to guide it.
template <int Rows, int Lanes>
void WalkOrbit(const std::vector<std::pair<int, const Symmetry<Rows>*>>& orbit, std::vector<StartFigures>& out,
               Progress& progress, const std::string& task)
{
    // Lane t stands for the start orbit[t], mirrored onto the one walked: jump j here is jump
    // JumpImage[j] there, and that index is also its place in the table order that start's own
    // search follows.
    std::array<walk::JumpOrder<Rows>, Lanes> orders{};
    for (std::size_t t = 0; t < Lanes; ++t)
        for (std::size_t j = 0; j < orders[t].size(); ++j)
            orders[t][j] = static_cast<std::uint8_t>(orbit[t].second->JumpImage[j]);
    const int hole = orbit.front().first;
    auto walked = walk::Walk<Rows, Lanes, walk::Wants{.Games = true, .Largest = true}>(StartOf<Rows>(hole), orders, progress, task);
    const std::size_t handedOver = walked.Rest.Level;
    const walk::Census census = walk::FinishCensus<Rows>(std::move(walked.Rest), progress, task);
    std::array<std::uint64_t, Lanes> largest = walked.Largest;
    // A later level cannot raise a lane when its records and the next level's come to at most the
    // lane's largest count plus one: 40 and 60 cannot raise 99, but may raise 98.
    const bool settled = std::all_of(largest.begin(), largest.end(), [&](std::uint64_t most) {
        return walk::Settled(census.Jumps, handedOver, static_cast<std::int64_t>(most));
    });
    // This walk begins again at the start, so its counts replace those of every lane rather than
    // being merged with them.
    if (!settled)
        largest = walk::Walk<Rows, Lanes, walk::Wants{.Largest = true}>(StartOf<Rows>(hole), orders, progress, task + ", queue", &census)
                      .Largest;
    for (std::size_t t = 0; t < Lanes; ++t) {
        StartFigures figures{orbit[t].first, census.Figures};
        figures.Figures.LargestUpper = largest[t];
        out.push_back(figures);
    }
}

} // namespace

template <int Rows>
StartFigures FiguresOf(int emptyHole, Progress& progress)
{
    std::vector<StartFigures> out;
    // The queue comes out right only if the first symmetry leaves every jump in its place.
    WalkOrbit<Rows, 1>({{emptyHole, &Symmetry<Rows>::All().front()}}, out, progress, "statistics, hole " + std::to_string(emptyHole));
    return out.front();
}

template <int Rows>
std::vector<StartFigures> EveryStart(Progress& progress, const std::function<void(const StartFigures&)>& known)
{
    constexpr int Holes = Geometry<Rows>::Holes;
    std::vector<StartFigures> out;
    std::vector<bool> done(Holes + 1, false);
    for (int hole = 1; hole <= Holes; ++hole) {
        if (done[static_cast<std::size_t>(hole)]) continue;
        const auto orbit = Symmetry<Rows>::Orbit(hole);
        std::string holes;
        for (const auto& [image, map] : orbit) {
            done[static_cast<std::size_t>(image)] = true;
            holes += (holes.empty() ? "" : ", ") + std::to_string(image);
        }
        // Numbers the starts in order of work, not by hole: with 3 done, a group of 3 is reported
        // as starts 4 to 6.
        const std::size_t first = out.size() + 1;
        const std::string task = "statistics, " +
                                 (orbit.size() == 1 ? "start " + std::to_string(first)
                                                    : "starts " + std::to_string(first) + " to " + std::to_string(first + orbit.size() - 1)) +
                                 " of " + std::to_string(Holes) + " (hole" + (orbit.size() == 1 ? " " : "s ") + holes + ")";
        const std::size_t before = out.size();
        // Lanes is fixed at compile time and must equal the group's size, since WalkOrbit reads
        // one entry per lane; sizes other than 1 and 3 are taken to be 6.
        switch (orbit.size()) {
        case 1: WalkOrbit<Rows, 1>(orbit, out, progress, task); break;
        case 3: WalkOrbit<Rows, 3>(orbit, out, progress, task); break;
        default: WalkOrbit<Rows, 6>(orbit, out, progress, task); break;
        }
        // Calling an empty function would throw. The calls follow the order of work, as the sort
        // comes later.
        if (known)
            for (std::size_t i = before; i < out.size(); ++i) known(out[i]);
    }
    std::sort(out.begin(), out.end(), [](const StartFigures& a, const StartFigures& b) { return a.Hole < b.Hole; });
    return out;
}

// The template bodies are defined here, not in the header, so callers elsewhere can link only the
// sizes instantiated below.
template std::vector<std::string> FinishedLines<4>(MaskOf<4>, Progress&);
template std::vector<std::string> FinishedLines<5>(MaskOf<5>, Progress&);
template std::vector<std::string> FinishedLines<6>(MaskOf<6>, Progress&);
template std::vector<std::string> FinishedLines<7>(MaskOf<7>, Progress&);
template StartFigures FiguresOf<4>(int, Progress&);
template StartFigures FiguresOf<5>(int, Progress&);
template StartFigures FiguresOf<6>(int, Progress&);
template StartFigures FiguresOf<7>(int, Progress&);
template std::vector<StartFigures> EveryStart<4>(Progress&, const std::function<void(const StartFigures&)>&);
template std::vector<StartFigures> EveryStart<5>(Progress&, const std::function<void(const StartFigures&)>&);
template std::vector<StartFigures> EveryStart<6>(Progress&, const std::function<void(const StartFigures&)>&);
template std::vector<StartFigures> EveryStart<7>(Progress&, const std::function<void(const StartFigures&)>&);

} // namespace pegmoor
