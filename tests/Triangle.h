#pragma once

// The board worked out afresh for the tests, from a lattice instead of the
// program's hole coordinates: hole (x, y) has x >= 0, y >= 0, x + y <= 4, with
// y = 0 the bottom row and holes numbered row by row from the bottom left.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace triangle {

struct Point {
    int x = 0;
    int y = 0;
};

inline bool OnBoard(Point p) { return p.x >= 0 && p.y >= 0 && p.x + p.y <= 4; }

inline const std::array<Point, 16>& Points()
{
    static const std::array<Point, 16> points = [] {
        std::array<Point, 16> all{};
        int hole = 1;
        for (int y = 0; y <= 4; ++y)
            for (int x = 0; x + y <= 4; ++x) all[static_cast<std::size_t>(hole++)] = Point{x, y};
        return all;
    }();
    return points;
}

inline int HoleAt(Point p)
{
    for (int hole = 1; hole <= 15; ++hole)
        if (Points()[static_cast<std::size_t>(hole)].x == p.x && Points()[static_cast<std::size_t>(hole)].y == p.y)
            return hole;
    return 0;
}

struct Move {
    int from = 0;
    int over = 0;
    int to = 0;
    std::string letters;
};

// Every jump, by the hole it leaves and then in the order E, W, NE, SW, NW, SE.
inline const std::vector<Move>& Moves()
{
    static const std::vector<Move> moves = [] {
        const std::array<std::pair<Point, const char*>, 6> ways{{
            {{1, 0}, "E"}, {{-1, 0}, "W"}, {{0, 1}, "NE"}, {{0, -1}, "SW"}, {{-1, 1}, "NW"}, {{1, -1}, "SE"}}};
        std::vector<Move> all;
        for (int hole = 1; hole <= 15; ++hole) {
            const Point p = Points()[static_cast<std::size_t>(hole)];
            for (const auto& [d, letters] : ways) {
                const Point over{p.x + d.x, p.y + d.y};
                const Point to{p.x + 2 * d.x, p.y + 2 * d.y};
                if (OnBoard(to)) all.push_back(Move{hole, HoleAt(over), HoleAt(to), letters});
            }
        }
        return all;
    }();
    return moves;
}

inline std::int32_t Bit(int hole) { return std::int32_t{1} << hole; }

inline bool CanMake(std::int32_t board, const Move& m)
{
    return (board & Bit(m.from)) && (board & Bit(m.over)) && !(board & Bit(m.to));
}

inline std::int32_t Make(std::int32_t board, const Move& m) { return board ^ Bit(m.from) ^ Bit(m.over) ^ Bit(m.to); }

inline std::string Text(const Move& m) { return "*" + std::to_string(m.from) + m.letters + std::to_string(m.to); }

// The six symmetries of the triangle: every permutation of the three
// barycentric coordinates (x, y, 4 - x - y).
inline std::vector<std::array<int, 16>> Symmetries()
{
    std::vector<std::array<int, 16>> maps;
    const std::array<std::array<int, 3>, 6> orders{{{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}}};
    for (const auto& order : orders) {
        std::array<int, 16> map{};
        for (int hole = 1; hole <= 15; ++hole) {
            const Point p = Points()[static_cast<std::size_t>(hole)];
            const std::array<int, 3> c{p.x, p.y, 4 - p.x - p.y};
            map[static_cast<std::size_t>(hole)] = HoleAt(Point{c[static_cast<std::size_t>(order[0])],
                                                               c[static_cast<std::size_t>(order[1])]});
        }
        maps.push_back(map);
    }
    return maps;
}

inline std::int32_t MapBoard(std::int32_t board, const std::array<int, 16>& map)
{
    std::int32_t mapped = 0;
    for (int hole = 1; hole <= 15; ++hole)
        if (board & Bit(hole)) mapped |= Bit(map[static_cast<std::size_t>(hole)]);
    return mapped;
}

inline std::int32_t StartBoard(int emptyHole) { return 0xFFFE & ~Bit(emptyHole); }

} // namespace triangle
