#include "Canonical.h"
#include "Chains.h"
#include "ColumnCount.h"
#include "JumpTable.h"
#include "MovesLeft.h"
#include "OrderedWalk.h"
#include "Reach.h"
#include "Triangle.h"
#include "modBoard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>
#include <string>
#include <vector>

namespace {

using namespace pegmoor;

// hole, direction, over, target: every jump in the order a search tries them.
const std::vector<std::string> AllJumps = {
    "1 E 2 3",    "1 NE 6 10",  "2 E 3 4",    "2 NE 7 11",   "3 E 4 5",    "3 W 2 1",
    "3 NE 8 12",  "3 NW 7 10",  "4 W 3 2",    "4 NW 8 11",   "5 W 4 3",    "5 NW 9 12",
    "6 E 7 8",    "6 NE 10 13", "7 E 8 9",    "7 NE 11 14",  "8 W 7 6",    "8 NW 11 13",
    "9 W 8 7",    "9 NW 12 14", "10 E 11 12", "10 NE 13 15", "10 SW 6 1",  "10 SE 7 3",
    "11 SW 7 2",  "11 SE 8 4",  "12 W 11 10", "12 SW 8 3",   "12 NW 14 15", "12 SE 9 5",
    "13 SW 10 6", "13 SE 11 8", "14 SW 11 7", "14 SE 12 9",  "15 SW 13 10", "15 SE 14 12",
};

std::string Describe(const Jump& jump)
{
    return std::to_string(jump.From) + " " + std::string(Letters(jump.Way)) + " " + std::to_string(jump.Over) + " " +
           std::to_string(jump.To);
}

TEST(JumpTableTest, ListsAllThirtySixJumpsInOrder)
{
    std::vector<std::string> table;
    for (const Jump& jump : Jumps) table.push_back(Describe(jump));
    EXPECT_EQ(table, AllJumps);

    std::vector<std::string> lattice;
    for (const auto& m : triangle::Moves())
        lattice.push_back(std::to_string(m.from) + " " + m.letters + " " + std::to_string(m.over) + " " +
                          std::to_string(m.to));
    EXPECT_EQ(lattice, AllJumps);
}

TEST(JumpTableTest, EveryBoardSizeHasTheLatticesJumpsInOrder)
{
    const auto Check = [&]<int Rows>() {
        std::vector<std::string> table;
        for (const Jump& jump : JumpTable<Rows>::All) table.push_back(Describe(jump));
        std::vector<std::string> lattice;
        for (const auto& m : triangle::Lattice::Of(Rows).Moves())
            lattice.push_back(std::to_string(m.from) + " " + m.letters + " " + std::to_string(m.over) + " " + std::to_string(m.to));
        EXPECT_EQ(table, lattice) << Rows << " rows";
        for (int hole = 1; hole <= Geometry<Rows>::Holes; ++hole)
            for (const Jump& jump : JumpTable<Rows>::From(hole)) EXPECT_EQ(jump.From, hole);
    };
    Check.template operator()<4>();
    Check.template operator()<6>();
    Check.template operator()<7>();
    Check.template operator()<8>();
    Check.template operator()<10>();
    static_assert(JumpTable<7>::Count == 90 && JumpTable<10>::Count == 216);
}

TEST(JumpTableTest, JumpsFromCoverEachHole)
{
    for (int hole = 1; hole <= 15; ++hole)
        for (const Jump& jump : JumpsFrom(hole)) EXPECT_EQ(jump.From, hole);
    EXPECT_TRUE(JumpsFrom(0).empty());
}

TEST(JumpTableTest, MoveTextWritesHolesInFull)
{
    std::string moves;
    for (const Jump& jump : Jumps)
        if ((jump.From == 15 && jump.To == 10) || (jump.From == 12 && jump.To == 15) || (jump.From == 3 && jump.To == 1))
            AppendMove(moves, jump);
    EXPECT_EQ(moves, "*3W1*12NW15*15SW10");
}

struct Appended {
    Mask board;
    std::string move;
    bool operator==(const Appended&) const = default;
};

std::vector<Appended> Try(Mask board, int hole, bool* jumped = nullptr)
{
    std::vector<Appended> out;
    const bool any = TryJumps(board, hole, [&](Mask next, const Jump& jump) {
        std::string move;
        AppendMove(move, jump);
        out.push_back({next, move});
    });
    if (jumped) *jumped = any;
    return out;
}

Mask Pegs(std::initializer_list<int> holes)
{
    Mask mask = 0;
    for (int hole : holes) mask |= HoleBit(hole);
    return mask;
}

constexpr Mask Full = FullMask;

struct TryCase {
    const char* name;
    Mask board;
    int hole;
    std::vector<Appended> expected;
};

TEST(TryJumpsTest, Cases)
{
    const Mask holeOneEmpty = Full & ~HoleBit(1);
    const Mask afterThreeWestOne = Full & ~Pegs({2, 3});
    const std::vector<TryCase> cases = {
        {"hole 3 jumps west into the empty corner", holeOneEmpty, 3,
         {{Full & ~Pegs({2, 3}), "*3W1"}}},
        {"hole 10 jumps south-west into the empty corner", holeOneEmpty, 10,
         {{Full & ~Pegs({6, 10}), "*10SW1"}}},
        {"every jump from 3, each from the unchanged board", Pegs({2, 3, 4, 7, 8}), 3,
         {{Pegs({2, 7, 8, 5}), "*3E5"},
          {Pegs({4, 7, 8, 1}), "*3W1"},
          {Pegs({2, 4, 7, 12}), "*3NE12"},
          {Pegs({2, 4, 8, 10}), "*3NW10"}}},
        {"a second move from a moved board", afterThreeWestOne, 10, {{(afterThreeWestOne & ~Pegs({10, 7})) | HoleBit(3), "*10SE3"}}},
        {"sideways in row 2", Pegs({6, 7}), 6, {{Pegs({8}), "*6E8"}}},
        {"sideways in row 3", Pegs({11, 12}), 12, {{Pegs({10}), "*12W10"}}},
        {"blocked: target holds a peg", Pegs({6, 7, 8, 10, 13}), 6, {}},
        {"blocked: nothing to jump over", Pegs({1, 3}), 1, {}},
        {"the apex with both lines free", Pegs({15, 13, 14}), 15,
         {{Pegs({14, 10}), "*15SW10"}, {Pegs({13, 12}), "*15SE12"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool jumped = false;
        EXPECT_EQ(Try(c.board, c.hole, &jumped), c.expected);
        EXPECT_EQ(jumped, !c.expected.empty());
    }
}

TEST(TryJumpsTest, OnlyTheCornerNeighboursMoveFirst)
{
    const Mask start = Full & ~HoleBit(1);
    for (int hole = 2; hole <= 15; ++hole) {
        const auto appended = Try(start, hole);
        EXPECT_EQ(appended.size(), hole == 3 || hole == 10 ? 1u : 0u) << hole;
    }
}

TEST(TryJumpsTest, AgreesWithTheLatticeOnEveryBoard)
{
    for (Mask board = 0; board <= Full; board += 2) {
        for (int hole = 1; hole <= 15; ++hole) {
            if ((board & HoleBit(hole)) == 0) continue;
            std::vector<Appended> expected;
            for (const auto& m : triangle::Moves())
                if (m.from == hole && triangle::CanMake(board, m)) expected.push_back({static_cast<Mask>(triangle::Make(static_cast<triangle::Board>(board), m)), triangle::Text(m)});
            ASSERT_EQ(Try(board, hole), expected) << "board " << board << " hole " << hole;
        }
    }
}

// The jumps a position allows, and those among the first of a lane's order,
// counted four or eight at a time, as the lattice counts them one by one.
TEST(ColumnCountTest, CountsTheJumpsTheLatticeAllows)
{
    constexpr int Rows = 7;
    const auto& lattice = triangle::Lattice::Of(Rows);
    const auto& moves = lattice.Moves();
    pegmoor::walk::JumpOrder<Rows> order{};
    for (std::size_t j = 0; j < order.size(); ++j) order[j] = static_cast<std::uint8_t>(order.size() - 1 - j); // reversed
    const pegmoor::walk::LaneColumns<Rows> lane(order);
    const auto& all = pegmoor::sweep::JumpColumns<Rows>::Get();

    std::mt19937 random(20261215);
    std::vector<std::uint32_t> masks{0, static_cast<std::uint32_t>(lattice.Full())};
    for (int i = 0; i < 300; ++i) masks.push_back(static_cast<std::uint32_t>(random()) & static_cast<std::uint32_t>(lattice.Full()));
    for (const std::uint32_t mask : masks) {
        const auto allowed = [&](std::size_t places) {
            int count = 0;
            for (std::size_t j = 0; j < moves.size(); ++j)
                count += order[j] < places && triangle::CanMake(mask, moves[j]) ? 1 : 0;
            return count;
        };
        EXPECT_EQ(pegmoor::sweep::DegreeOf<Rows>(mask), allowed(moves.size())) << mask;
        for (std::size_t place = 0; place <= moves.size(); ++place) {
            const int expected = allowed(place);
            ASSERT_EQ(lane.Before(mask, place), expected) << mask << " before " << place;
            ASSERT_EQ(pegmoor::columns::PassedNarrow(lane.Need.data(), lane.Allows.data(), mask, place), expected);
#if defined(__GNUC__) && defined(__x86_64__)
            if (pegmoor::columns::HasAvx2()) {
                ASSERT_EQ(pegmoor::columns::PassedAvx2(lane.Need.data(), lane.Allows.data(), mask, place), expected);
            }
#endif
        }
        EXPECT_EQ(pegmoor::columns::PassedNarrow(all.Need.data(), all.Allows.data(), mask, all.Size), allowed(moves.size()));
    }
}

} // namespace

namespace {

// A position with about two holes in three holding a peg.
template <int Rows>
typename Geometry<Rows>::Wider RandomBoard(std::mt19937& random)
{
    typename Geometry<Rows>::Wider board = 0;
    for (int hole = 1; hole <= Geometry<Rows>::Holes; ++hole)
        if (random() % 3 != 0) board |= Geometry<Rows>::Bit(hole);
    return board;
}

// The images of the position after a chain, flipped from the images before
// it, are the images of that position made afresh; and their least is the
// key the search stores.
template <int Rows>
void ImagesFollowTheChains(std::uint32_t first)
{
    using Mask = typename Geometry<Rows>::Wider;
    std::mt19937 random(first);
    for (int trial = 0; trial < 200; ++trial) {
        const Mask board = RandomBoard<Rows>(random);
        const auto before = Canonical<Rows>::Images(board);
        for (Mask pegs = board; pegs != 0; pegs &= pegs - 1) {
            Chains<Rows>::Forward(board, bits::Lowest(pegs), [&](Mask after, int, auto jumps) {
                const auto flipped = Canonical<Rows>::AfterJumps(before, jumps);
                ASSERT_TRUE(flipped == Canonical<Rows>::Images(after)) << Rows << " rows, trial " << trial;
                ASSERT_TRUE(Canonical<Rows>::LeastOf(flipped) == Canonical<Rows>::Least(after));
            });
        }
    }
}

} // namespace

namespace {

// Every chain of every peg, taken one jump at a time, against the two
// walks that remember where they have been: each pair a chain leads to is
// reached once, and each chain is taken back to where it began, once.
// Boards of one peg in two have long winding chains.
template <int Rows>
void ChainsAreReachedAndTakenBackOnce(std::uint32_t first)
{
    using Mask = typename Geometry<Rows>::Wider;
    using Pair = std::pair<Mask, int>;
    std::mt19937 random(first);
    std::size_t longChains = 0;
    for (int trial = 0; trial < 40; ++trial) {
        Mask board = 0;
        for (int hole = 1; hole <= Geometry<Rows>::Holes; ++hole)
            if (random() % (trial % 2 == 0 ? 2 : 3) != 0) board |= Geometry<Rows>::Bit(hole);
        for (Mask pegs = board; pegs != 0; pegs &= pegs - 1) {
            const int peg = bits::Lowest(pegs);
            std::set<Pair> chains;
            Chains<Rows>::Forward(board, peg, [&](Mask after, int landed, auto jumps) {
                chains.insert({after, landed});
                longChains += jumps.size() >= 3 ? 1 : 0;
            });
            std::set<Pair> reached;
            Chains<Rows>::Reached(board, peg, [&](Mask after, int landed) {
                ASSERT_TRUE(reached.insert({after, landed}).second) << Rows << " rows, trial " << trial << ": a pair reached twice";
            });
            ASSERT_EQ(reached, chains) << Rows << " rows, trial " << trial;
            for (const auto& [after, landed] : chains) {
                std::set<Pair> back;
                Chains<Rows>::Backward(after, landed, [&](Mask before, int started) {
                    ASSERT_TRUE(back.insert({before, started}).second) << Rows << " rows, trial " << trial << ": taken back twice";
                });
                ASSERT_TRUE(back.contains({board, peg})) << Rows << " rows, trial " << trial;
            }
        }
    }
    EXPECT_GT(longChains, 0u) << Rows << " rows: no chain of three jumps was tried";
}

} // namespace

TEST(ChainsTest, EveryPairIsReachedAndTakenBackOnce)
{
    ChainsAreReachedAndTakenBackOnce<5>(5);
    ChainsAreReachedAndTakenBackOnce<8>(8);
    ChainsAreReachedAndTakenBackOnce<10>(10);
}

TEST(CanonicalTest, ImagesFollowTheChainsOnNarrowAndWideBoards)
{
    ImagesFollowTheChains<5>(5);
    ImagesFollowTheChains<9>(9);
    ImagesFollowTheChains<11>(11);
}

namespace {

// The searches store a position as the least of its images and go on from
// that image: the bounds they prune by must not depend on which image they
// look at. The fewest moves the regions ask for (with the peg that landed
// last free to go on) and whether a hole can still get a peg, for random
// positions and every symmetry.
template <int Rows>
void BoundsAreTheSameForEveryImage(std::uint32_t first)
{
    using Mask = typename Geometry<Rows>::Wider;
    std::mt19937 random(first);
    for (int trial = 0; trial < 300; ++trial) {
        const Mask board = RandomBoard<Rows>(random);
        const int landed = 1 + static_cast<int>(random() % Geometry<Rows>::Holes);
        const Mask landedBit = (board & Geometry<Rows>::Bit(landed)) != 0 ? Geometry<Rows>::Bit(landed) : 0;
        const int hole = 1 + static_cast<int>(random() % Geometry<Rows>::Holes);
        for (int turn = 1; turn < 6; ++turn) {
            const Mask image = Canonical<Rows>::Image(turn, board);
            const Mask imageLanded = landedBit == 0 ? 0 : Geometry<Rows>::Bit(Canonical<Rows>::Hole(turn, landed));
            ASSERT_EQ(MovesLeft<Rows>::AtLeast(image, imageLanded), MovesLeft<Rows>::AtLeast(board, landedBit))
                << Rows << " rows, trial " << trial << ", symmetry " << turn;
            ASSERT_EQ(Reach<Rows>::MayReach(image, Canonical<Rows>::Hole(turn, hole)), Reach<Rows>::MayReach(board, hole))
                << Rows << " rows, trial " << trial << ", symmetry " << turn;
        }
    }
}

} // namespace

TEST(CanonicalTest, BoundsAreTheSameForEveryImage)
{
    BoundsAreTheSameForEveryImage<5>(5);
    BoundsAreTheSameForEveryImage<8>(8);
    BoundsAreTheSameForEveryImage<9>(9);
    BoundsAreTheSameForEveryImage<11>(11);
}
