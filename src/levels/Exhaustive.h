#pragma once

#include "Geometry.h"
#include "OrderedWalk.h"
#include "Progress.h"

#include <functional>
#include <string>
#include <vector>

// Analyses that go through every position a game can reach, on the boards
// where that is feasible: up to 7 rows.

namespace pegmoor {

inline constexpr int MostExhaustiveRows = 7;

template <int Rows>
using MaskOf = typename Geometry<Rows>::Mask;

// The start with `emptyHole` empty.
template <int Rows>
constexpr MaskOf<Rows> StartOf(int emptyHole)
{
    return Geometry<Rows>::Full & ~Geometry<Rows>::Bit(emptyHole);
}

// The result line of every position without a jump that a game from `start`
// reaches, with the first path the breadth-first search finds to it, in list
// order: fewest pegs first, then by the text.
template <int Rows>
std::vector<std::string> FinishedLines(MaskOf<Rows> start, Progress& progress = Silent());

struct StartFigures {
    int Hole = 0; // the hole that starts empty
    WalkFigures Figures;
};

// The figures of the search from the start with `emptyHole` empty.
template <int Rows>
StartFigures FiguresOf(int emptyHole, Progress& progress = Silent());

// The figures of the search from every start, in hole order. The starts are
// worked out a start and its mirror images at a time, those of the lowest
// hole left first; `known` hears of each start as soon as it is done.
template <int Rows>
std::vector<StartFigures> EveryStart(Progress& progress = Silent(), const std::function<void(const StartFigures&)>& known = {});

} // namespace pegmoor
