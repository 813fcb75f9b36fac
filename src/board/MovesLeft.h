#pragma once

#include "Bits.h"
#include "Geometry.h"

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

// A lower bound on the moves a position still needs, from regions of holes
// that no jump from outside can break into while they are full: a region
// where every line of three holes with its middle inside has an end inside
// too. While such a region is full, a jump over one of its holes either
// starts inside or lands inside, and it cannot land on a full hole; so the
// first jump to take a peg out of it, or from it, starts inside, and that
// jump begins a move (a chain that had reached the region would have landed
// in it, and it was full). One move starts in one hole, so the full regions
// of a set of disjoint ones each need a move of their own.
//
// The least such regions of the triangle: each corner (nothing jumps over
// a corner), two holes side by side on a side (a side hole is jumped only
// along its side), and the seven holes around a hole two or more steps from
// every side. Two neighbouring side holes off the corners pair up along a
// side as runs allow; hexagons are packed as many as fit without sharing a
// hole.

namespace pegmoor {

template <int Rows>
class MovesLeft {
public:
    using Mask = typename Geometry<Rows>::Wider;
    using Shape = Geometry<Rows>;

    // The fewest moves that can bring `board` to one peg. The peg on
    // `landed` has just moved and may go on as part of the same move, so no
    // region it stands in is counted. Even a corner peg on the hole the game
    // is to end in must move: the last jump lands there.
    static int AtLeast(Mask board, Mask landed)
    {
        if (bits::Single(board)) return 0;
        const Mask full = board & ~landed;
        // What the regions need is read from the full holes a byte at a
        // time: each byte's table entry has the corners and side holes it
        // fills, and the hexagons it leaves a hole in.
        std::uint64_t gathered = 0;
        for (std::size_t chunk = 0; chunk < Chunks; ++chunk)
            gathered |= Gathered[chunk][static_cast<std::size_t>(bits::Low(full >> (8 * chunk)) & 0xFF)];
        // The full corners counted from a table of two bits for each of the eight sets.
        int moves = static_cast<int>(0b11'10'10'01'10'01'01'00u >> (2 * (gathered >> CornerShift & 7)) & 3);
        for (const int side : {0, 1, 2}) moves += Pairs[static_cast<std::size_t>(gathered >> (side * Inner)) & (SideSets - 1)];
        if constexpr (HexagonCount > 0) moves += Packed()[~static_cast<std::size_t>(gathered >> HexagonShift) & (Sets - 1)];
        return moves;
    }

    // The pegs of `board` that stand in one of its full regions: a corner,
    // two neighbouring side holes or a hexagon, all full. Leaving out any
    // other peg leaves every region as it was, so its AtLeast is the
    // board's own.
    static Mask InFullRegions(Mask board)
    {
        Mask in = 0;
        for (const Mask region : Regions)
            if ((board & region) == region) in |= region;
        return in;
    }

private:
    static constexpr int Inner = Rows - 2; // the holes of a side between its corners

    // The holes of each side between its corners, in order along it.
    static constexpr std::array<std::array<int, Inner>, 3> Sides = [] {
        std::array<std::array<int, Inner>, 3> sides{};
        for (int at = 0; at < Inner; ++at) {
            const int row = at + 2;
            sides[0][static_cast<std::size_t>(at)] = Shape::HoleAt(1, at + 2);                         // the bottom
            sides[1][static_cast<std::size_t>(at)] = Shape::HoleAt(row, 1);                             // the left
            sides[2][static_cast<std::size_t>(at)] = Shape::HoleAt(row, Shape::RowLength(row)); // the right
        }
        return sides;
    }();

    // For each set of full holes along a side (bit i for its i-th hole
    // between the corners), the most pairs of neighbours among them: a
    // greedy pairing from one end is a largest one.
    static constexpr std::size_t SideSets = std::size_t{1} << Inner;
    static constexpr std::array<std::uint8_t, SideSets> Pairs = [] {
        std::array<std::uint8_t, SideSets> pairs{};
        for (std::size_t set = 0; set < SideSets; ++set) {
            int count = 0;
            for (int at = 0; at + 1 < Inner;) {
                if ((set >> (at + 1) & 1) == 0) {
                    at += 2;
                } else if ((set >> at & 1) == 0) {
                    ++at;
                } else {
                    ++count;
                    at += 2;
                }
            }
            pairs[set] = static_cast<std::uint8_t>(count);
        }
        return pairs;
    }();

    // A hole two or more steps from every side: its six neighbours are all
    // inside the triangle and off the sides.
    static constexpr bool Central(int hole)
    {
        return Shape::Row(hole) >= 3 && Shape::Column(hole) >= 3 && Shape::Diagonal(hole) <= Rows - 2;
    }

    static constexpr std::size_t HexagonCount = [] {
        std::size_t count = 0;
        for (int hole = 1; hole <= Shape::Holes; ++hole) count += Central(hole) ? 1 : 0;
        return count;
    }();

    static constexpr std::array<Mask, HexagonCount> Hexagons = [] {
        std::array<Mask, HexagonCount> hexagons{};
        std::size_t at = 0;
        for (int hole = 1; hole <= Shape::Holes; ++hole) {
            if (!Central(hole)) continue;
            const int row = Shape::Row(hole);
            const int column = Shape::Column(hole);
            Mask hexagon = Mask{1} << hole;
            // The six neighbours: along the row, and up and down both slants.
            constexpr std::array<std::array<int, 2>, 6> steps{{{0, -1}, {0, 1}, {1, -1}, {1, 0}, {-1, 0}, {-1, 1}}};
            for (const auto& step : steps) hexagon |= Mask{1} << Shape::HoleAt(row + step[0], column + step[1]);
            hexagons[at++] = hexagon;
        }
        return hexagons;
    }();

    // Every least region alone: the corners, each two neighbouring holes
    // of a side between its corners, the hexagons.
    static constexpr std::size_t RegionCount = 3 + 3 * (Inner > 0 ? Inner - 1 : 0) + HexagonCount;
    static constexpr std::array<Mask, RegionCount> Regions = [] {
        std::array<Mask, RegionCount> regions{};
        std::size_t at = 0;
        for (const int corner : {1, Rows, Shape::Holes}) regions[at++] = Mask{1} << corner;
        for (const auto& side : Sides)
            for (std::size_t hole = 0; hole + 1 < side.size(); ++hole) regions[at++] = Mask{1} << side[hole] | Mask{1} << side[hole + 1];
        for (const Mask hexagon : Hexagons) regions[at++] = hexagon;
        return regions;
    }();

    // For each set of full hexagons, the most of them that share no hole:
    // worked out while compiling up to 15 hexagons (66 holes), and once at
    // run time for the two million sets of 78 holes.
    static constexpr std::size_t Sets = std::size_t{1} << HexagonCount;
    static constexpr bool Compiled = HexagonCount <= 15;

    template <typename Table>
    static constexpr void Pack(Table& packed)
    {
        for (std::size_t set = 1; set < Sets; ++set) {
            const std::size_t first = static_cast<std::size_t>(std::countr_zero(set));
            std::size_t apart = set & ~(std::size_t{1} << first);
            const std::uint8_t without = packed[apart];
            for (std::size_t other = 0; other < HexagonCount; ++other)
                if ((Hexagons[first] & Hexagons[other]) != 0) apart &= ~(std::size_t{1} << other);
            const auto with = static_cast<std::uint8_t>(1 + packed[apart]);
            packed[set] = with > without ? with : without;
        }
    }

    static constexpr std::array<std::uint8_t, Compiled ? Sets : 1> CompiledPacked = [] {
        std::array<std::uint8_t, Compiled ? Sets : 1> packed{};
        if constexpr (Compiled) Pack(packed);
        return packed;
    }();

    static const std::uint8_t* Packed()
    {
        if constexpr (Compiled) {
            return CompiledPacked.data();
        } else {
            static const std::vector<std::uint8_t> packed = [] {
                std::vector<std::uint8_t> table(Sets);
                Pack(table);
                return table;
            }();
            return packed.data();
        }
    }

    // The gathered word: three runs of a side's holes between its corners,
    // the three corners, then a bit for each hexagon not full.
    static constexpr int CornerShift = 3 * Inner;
    static constexpr int HexagonShift = CornerShift + 3;
    static_assert(HexagonShift + HexagonCount <= 64);
    static constexpr std::size_t Chunks = (Shape::Holes + 8) / 8;

    static constexpr std::array<std::array<std::uint64_t, 256>, Chunks> Gathered = [] {
        std::array<std::array<std::uint64_t, 256>, Chunks> gathered{};
        for (std::size_t chunk = 0; chunk < Chunks; ++chunk) {
            for (std::size_t byte = 0; byte < 256; ++byte) {
                std::uint64_t word = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    if ((byte >> bit & 1) == 0) continue;
                    const int hole = static_cast<int>(8 * chunk) + bit;
                    for (std::size_t side = 0; side < 3; ++side)
                        for (std::size_t at = 0; at < static_cast<std::size_t>(Inner); ++at)
                            if (Sides[side][at] == hole) word |= std::uint64_t{1} << (side * Inner + at);
                    // Each corner its own bit, in the order of the holes.
                    if ((Shape::Corners & Shape::Bit(hole)) != 0)
                        word |= std::uint64_t{1} << (CornerShift + bits::Count(Shape::Corners & (Shape::Bit(hole) - 1)));
                }
                for (std::size_t at = 0; at < HexagonCount; ++at)
                    if ((bits::Low(Hexagons[at] >> (8 * chunk)) & 0xFF & ~byte) != 0) word |= std::uint64_t{1} << (HexagonShift + static_cast<int>(at));
                gathered[chunk][byte] = word;
            }
        }
        return gathered;
    }();

    static_assert([] {
        for (int at = 0; at < Inner; ++at)
            if (Sides[0][static_cast<std::size_t>(at)] != Sides[0][0] + at) return false;
        return true;
    }(), "the bottom row's holes are one run of bits");
    static_assert(Rows < 7 || HexagonCount == static_cast<std::size_t>((Rows - 6) * (Rows - 5) / 2));
};

} // namespace pegmoor
