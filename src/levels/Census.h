#pragma once

#include "Count128.h"
#include "OrderedWalk.h"
#include "Progress.h"
#include "Sweep.h"

#include <bit>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

// What the search from a start gives that does not depend on the order in
// which it goes: every position it reaches, every game, every jump it makes.

namespace pegmoor::walk {

// One level on: the games that reach each position of the next level, from
// those that reach each position of `masks`. Gives the number of jumps made.
template <int Rows, typename Count>
std::uint64_t CountOn(std::vector<Mask32>& masks, Chunked<Count>& paths)
{
    std::vector<Mask32> nextMasks;
    nextMasks.reserve(masks.size() * 2);
    Chunked<Count> nextPaths;
    const std::uint64_t jumps = sweep::Forward<Rows>(
        masks, Count{}, [&](Count& entry, std::size_t parent, int) { entry += paths[parent]; },
        [&](Mask32 mask, const Count& entry) {
            nextMasks.push_back(mask);
            nextPaths.push_back(entry);
        },
        sweep::Unchanged, [&](std::size_t parent) { __builtin_prefetch(&paths[parent]); });
    masks = std::move(nextMasks);
    paths = std::move(nextPaths);
    return jumps;
}

// Takes a census on from where `part` stands. Counts pass from 64 to 128
// bits at the first level with a count above `narrowUpTo`.
template <int Rows>
Census FinishCensus(PartCensus part, Progress& progress, std::string_view task, std::uint64_t narrowUpTo = NarrowCounts<Rows>)
{
    Census census = std::move(part.Taken);
    WalkFigures& figures = census.Figures;
    std::vector<Mask32> masks = std::move(part.Masks);
    Chunked<std::uint64_t> narrow = std::move(part.Games);
    Chunked<Count128> wide;
    bool widened = false;
    for (std::size_t level = part.Level; !masks.empty(); ++level) {
        census.Degrees.push_back(sweep::Degrees<Rows>(masks));
        const std::vector<std::uint8_t>& degrees = census.Degrees.back();
        figures.Expanded += masks.size();
        std::uint64_t most = 0;
        for (std::size_t i = 0; i < masks.size(); ++i) {
            const Uint128 games = widened ? wide[i].Value() : Uint128{narrow[i]};
            if (!widened) most = std::max(most, narrow[i]);
            if (degrees[i] != 0) continue;
            const int pegs = std::popcount(masks[i]);
            figures.Finish(pegs);
            figures.Games += games;
            if (pegs == 1) figures.OnePegGames += games;
        }
        progress.Report(ProgressReport{task, static_cast<int>(level), figures.Expanded, 0, {}});

        if (!widened && most > std::min(narrowUpTo, NarrowCounts<Rows>)) {
            for (std::size_t i = 0; i < narrow.size(); ++i) wide.push_back(Count128(narrow[i]));
            narrow.clear();
            widened = true;
        }
        const std::uint64_t jumps = widened ? CountOn<Rows>(masks, wide) : CountOn<Rows>(masks, narrow);
        figures.Queued += jumps;
        if (jumps != 0) census.Jumps.push_back(jumps);
    }
    if (figures.Finished == 0) figures.Fewest = 0;
    Chunked<std::uint64_t>::Release();
    Chunked<Count128>::Release();
    return census;
}

// The census of the search from `start`.
template <int Rows>
Census TakeCensus(Mask32 start, Progress& progress, std::string_view task, std::uint64_t narrowUpTo = NarrowCounts<Rows>)
{
    PartCensus part;
    part.Taken.Figures.Fewest = std::numeric_limits<int>::max();
    part.Taken.Figures.Queued = 1;
    part.Masks = {start};
    part.Games.push_back(1);
    return FinishCensus<Rows>(std::move(part), progress, task, narrowUpTo);
}

} // namespace pegmoor::walk
