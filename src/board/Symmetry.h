#pragma once

#include "JumpTable.h"

#include <array>
#include <cstddef>
#include <vector>

// The six symmetries of the triangle: rotations and reflections, each a
// permutation of the holes that maps jumps to jumps.

namespace pegmoor {

template <int Rows>
struct Symmetry {
    using Shape = Geometry<Rows>;
    using Table = JumpTable<Rows>;
    using Mask = typename Shape::Mask;

    std::array<int, Shape::Holes + 1> Hole{};      // where each hole goes; Hole[0] is 0
    std::array<int, Table::Count> JumpImage{}; // the index of the image of each jump

    Mask Map(Mask board) const
    {
        Mask image = 0;
        for (int hole = 1; hole <= Shape::Holes; ++hole)
            if ((board & Shape::Bit(hole)) != 0) image |= Shape::Bit(Hole[static_cast<std::size_t>(hole)]);
        return image;
    }

    // All six, the identity first. A hole's barycentric coordinates
    // (column - 1, row - 1, and what is left to Rows - 1) are permuted.
    static const std::array<Symmetry, 6>& All()
    {
        static const std::array<Symmetry, 6> all = [] {
            constexpr std::array<std::array<int, 3>, 6> orders{
                {{0, 1, 2}, {1, 0, 2}, {0, 2, 1}, {2, 1, 0}, {1, 2, 0}, {2, 0, 1}}};
            std::array<Symmetry, 6> maps{};
            for (std::size_t s = 0; s < orders.size(); ++s) {
                for (int hole = 1; hole <= Shape::Holes; ++hole) {
                    const int x = Shape::Column(hole) - 1;
                    const int y = Shape::Row(hole) - 1;
                    const std::array<int, 3> c{x, y, Rows - 1 - x - y};
                    const int nx = c[static_cast<std::size_t>(orders[s][0])];
                    const int ny = c[static_cast<std::size_t>(orders[s][1])];
                    maps[s].Hole[static_cast<std::size_t>(hole)] = Shape::HoleAt(ny + 1, nx + 1);
                }
                for (std::size_t j = 0; j < Table::All.size(); ++j) {
                    const Jump& jump = Table::All[j];
                    const int from = maps[s].Hole[static_cast<std::size_t>(jump.From)];
                    const int to = maps[s].Hole[static_cast<std::size_t>(jump.To)];
                    for (const Jump& image : Table::From(from))
                        if (image.To == to) maps[s].JumpImage[j] = Table::Index(image);
                }
            }
            return maps;
        }();
        return all;
    }

    // The holes that the symmetries exchange with `hole`, `hole` first, each
    // once, with a symmetry that takes `hole` there.
    static std::vector<std::pair<int, const Symmetry*>> Orbit(int hole)
    {
        std::vector<std::pair<int, const Symmetry*>> orbit;
        for (const Symmetry& map : All()) {
            const int image = map.Hole[static_cast<std::size_t>(hole)];
            bool seen = false;
            for (const auto& [other, unused] : orbit) seen = seen || other == image;
            if (!seen) orbit.emplace_back(image, &map);
        }
        return orbit;
    }
};

} // namespace pegmoor
