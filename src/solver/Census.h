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

template <int Rows>
Census TakeCensus(Mask32 start, Progress& progress, std::string_view task)
{
    Census census;
    WalkFigures& figures = census.Figures;
    figures.Fewest = std::numeric_limits<int>::max();
    figures.Queued = 1;

    std::vector<Mask32> masks{start};
    Chunked<Count128> paths; // the games that reach each position
    paths.push_back(Count128(1));
    for (int level = 0; !masks.empty(); ++level) {
        census.Degrees.push_back(sweep::Degrees<Rows>(masks));
        const std::vector<std::uint8_t>& degrees = census.Degrees.back();
        figures.Expanded += masks.size();
        for (std::size_t i = 0; i < masks.size(); ++i) {
            if (degrees[i] != 0) continue;
            const int pegs = std::popcount(masks[i]);
            figures.Finish(pegs);
            figures.Games += paths[i].Value();
            if (pegs == 1) figures.OnePegGames += paths[i].Value();
        }
        progress.Report(ProgressReport{task, level, figures.Expanded, 0, {}});

        std::vector<Mask32> nextMasks;
        nextMasks.reserve(masks.size() * 2);
        Chunked<Count128> nextPaths;
        const std::uint64_t jumps = sweep::Forward<Rows>(
            masks, Count128{}, [&](Count128& entry, std::size_t parent, int) { entry += paths[parent]; },
            [&](Mask32 mask, const Count128& entry) {
                nextMasks.push_back(mask);
                nextPaths.push_back(entry);
            },
            sweep::Unchanged, [&](std::size_t parent) { __builtin_prefetch(&paths[parent]); });
        figures.Queued += jumps;
        if (jumps != 0) census.Jumps.push_back(jumps);
        masks = std::move(nextMasks);
        paths = std::move(nextPaths);
    }
    if (figures.Finished == 0) figures.Fewest = 0;
    Chunked<Count128>::Release();
    return census;
}

} // namespace pegmoor::walk
