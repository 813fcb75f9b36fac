#pragma once

#include "Geometry.h"
#include "JumpTable.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// Cheap proofs that no game can do something, from a pagoda function: give
// hole h the weight q^d(h, t), with q = 0.618... (1 / the golden ratio) and
// d(h, t) the number of steps from h to a hole t along the lines of the
// triangle. No jump raises the total weight of the pegs: a jump two steps
// towards t lands on q^-2 = q^-1 + 1 times the weight it leaves, which is the
// weight it leaves plus the weight of the peg it jumps over, and any other
// jump gains less. So while the pegs weigh less than 1 in all, no peg can
// ever stand on t.

namespace pegmoor {

template <int Rows>
class Reach {
public:
    using Shape = Geometry<Rows>;
    using Mask = typename Shape::Wider;
    static constexpr int Holes = Shape::Holes;
    static constexpr double Q = 0.6180339887498949;

    // Steps from one hole to another along the lines of the triangle.
    static constexpr int Steps(int a, int b)
    {
        const int dx = Shape::Column(b) - Shape::Column(a);
        const int dy = Shape::Row(b) - Shape::Row(a);
        const int ax = dx < 0 ? -dx : dx;
        const int ay = dy < 0 ? -dy : dy;
        // E and NE add, NW and SE trade one for the other.
        return (dx >= 0) == (dy >= 0) ? ax + ay : (ax > ay ? ax : ay);
    }

    // The total weight of `pegs` towards hole `to`.
    static double Towards(Mask pegs, int to)
    {
        double total = 0;
        for (; pegs != 0; pegs &= pegs - 1) total += Weight(bits::Lowest(pegs), to);
        return total;
    }

    // False only when no game from `pegs` can ever put a peg on `to`.
    static bool MayReach(Mask pegs, int to) { return Towards(pegs, to) >= Enough; }

    // The holes beside each hole.
    static constexpr std::array<Mask, Holes + 1> Beside = [] {
        std::array<Mask, Holes + 1> beside{};
        for (const Jump& jump : JumpTable<Rows>::All) {
            beside[static_cast<std::size_t>(jump.From)] |= Mask{1} << jump.Over;
            beside[static_cast<std::size_t>(jump.Over)] |= Mask{1} << jump.From;
        }
        return beside;
    }();

    // A peg that stands alone with no peg beside it can neither jump nor be
    // jumped over until another peg comes beside it. When none can, the two
    // groups never meet, and at least two pegs stay to the end. Gives that
    // peg's hole, 0 when there is none such.
    static int Stranded(Mask board) { return StrandedAmong(board, board); }

    // The same, looking only at the pegs of `among`: after a jump, only a peg
    // beside the holes it changed can have been left alone by it.
    static int StrandedAmong(Mask board, Mask among)
    {
        if (bits::Count(board) < 2) return 0;
        for (Mask pegs = board & among; pegs != 0; pegs &= pegs - 1) {
            const int hole = bits::Lowest(pegs);
            if ((Beside[static_cast<std::size_t>(hole)] & board) != 0) continue;
            const Mask others = board & ~(Mask{1} << hole);
            bool reached = false;
            for (Mask near = Beside[static_cast<std::size_t>(hole)]; near != 0 && !reached; near &= near - 1)
                reached = MayReach(others, bits::Lowest(near));
            if (!reached) return hole;
        }
        return 0;
    }

    // Why, in a player's words, for a message: the pegs `pegs` cannot put a peg on `to`.
    static std::string Explain(Mask pegs, int to)
    {
        char total[32];
        std::snprintf(total, sizeof total, "%.2f", Towards(pegs, to));
        return "give each hole the weight 0.618^d, d its distance in steps from hole " + std::to_string(to) +
               ", and no jump raises the total weight of the pegs (a jump two steps nearer lands on exactly the weight "
               "it leaves plus the weight of the peg it takes); the pegs weigh " + total +
               " in all, less than the 1 that a peg in hole " + std::to_string(to) + " weighs";
    }

    // Why the peg on `hole` and the others never meet, for a message.
    static std::string ExplainStranded(Mask board, int hole)
    {
        const Mask others = board & ~(Mask{1} << hole);
        double most = 0;
        int nearest = 0;
        for (Mask near = Beside[static_cast<std::size_t>(hole)]; near != 0; near &= near - 1) {
            const double total = Towards(others, bits::Lowest(near));
            if (nearest == 0 || total > most) {
                most = total;
                nearest = bits::Lowest(near);
            }
        }
        char total[32];
        std::snprintf(total, sizeof total, "%.2f", most);
        return "the peg in hole " + std::to_string(hole) +
               " has no peg beside it, and no other peg can ever come beside it, so two pegs at least stay: give each "
               "hole the weight 0.618^d, d its distance in steps from a hole beside it, and no jump raises the total "
               "weight of the pegs (a jump two steps nearer lands on exactly the weight it leaves plus the weight of "
               "the peg it takes); the other pegs weigh " + std::string(total) + " at most, towards hole " +
               std::to_string(nearest) + ", less than the 1 that a peg there weighs";
    }

private:
    // Rounding never proves too much: a total a hair below 1 still counts.
    static constexpr double Enough = 1 - 1e-9;

    static double Weight(int from, int to)
    {
        static const auto table = [] {
            std::array<std::array<double, Holes + 1>, Holes + 1> weights{};
            for (int a = 1; a <= Holes; ++a)
                for (int b = 1; b <= Holes; ++b) weights[a][b] = std::pow(Q, Steps(a, b));
            return weights;
        }();
        return table[static_cast<std::size_t>(from)][static_cast<std::size_t>(to)];
    }
};

} // namespace pegmoor
