// What Pegmoor Play's window knows, kept true of the board: each change of
// position against what it must drop and what it may keep.

#include "Advice.h"
#include "Open.h"
#include "Session.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace pegmoor::play {
namespace {

Watch Quiet() { return Watch([] { return false; }); }

// A game of 15 holes from hole 1 empty, a solution found at its start and
// stepped twice, then a hint and a refusal known for the position reached.
struct Stepped {
    Session session{5};
    std::vector<Jump> line;

    Stepped()
    {
        session.Start(1);
        Watch watch = Quiet();
        const LineFound found = SolveFrom(5, session.Current().Position(), std::nullopt, false, watch);
        line = found.Jumps;
        EXPECT_TRUE(session.TakeSolution(session.Ticket(), found));
        session.Step(1);
        session.Step(1);
        EXPECT_EQ(session.SolutionAt(), 2u);
        EXPECT_TRUE(session.TakeHint(session.Ticket(), AdviseJumps(5, session.Current().Position(), watch), true));
        EXPECT_FALSE(session.Hint().empty());
    }

    // A legal jump that leaves the solution's line.
    Jump OffTheLine() const
    {
        for (const Jump& jump : session.Current().Legal())
            if (jump.From != line[2].From || jump.To != line[2].To) return jump;
        ADD_FAILURE() << "only the solution's jump is legal";
        return line[2];
    }
};

TEST(Session, EachChangeOfPositionDropsWhatNoLongerHolds)
{
    struct Case {
        std::string change;
        std::function<void(Stepped&)> make;
        bool solutionStays; // the board is still on the solution's line
        std::size_t at;     // and this far along it
    };
    const std::vector<Case> cases{
        {"a step on", [](Stepped& s) { s.session.Step(1); }, true, 3},
        {"a step back", [](Stepped& s) { s.session.Step(-1); }, true, 1},
        {"the solution's own jump", [](Stepped& s) { s.session.Play(s.line[2].From, s.line[2].To); }, true, 3},
        {"undo", [](Stepped& s) { s.session.Undo(); }, true, 1},
        {"undo and redo", [](Stepped& s) { s.session.Undo(); s.session.Redo(); }, true, 2},
        {"undo back past where it was found",
         [](Stepped& s) {
             s.session.Undo();
             s.session.Undo();
             s.session.Undo(); // nothing left to undo: the start
         },
         true, 0},
        {"a jump off the line", [](Stepped& s) { const Jump off = s.OffTheLine(); s.session.Play(off.From, off.To); }, false, 0},
        {"restart (F5)", [](Stepped& s) { s.session.Restart(); }, false, 0},
        {"a new game", [](Stepped& s) { s.session.NewGame(5); }, false, 0},
        {"a new size", [](Stepped& s) { s.session.NewGame(6); }, false, 0},
        {"a paste", [](Stepped& s) { s.session.Open(*OpenText("*3W1", 5).Played); }, false, 0},
    };
    for (const Case& c : cases) {
        Stepped s;
        const std::uint64_t before = s.session.Ticket();
        c.make(s);
        EXPECT_NE(s.session.Ticket(), before) << c.change;
        EXPECT_TRUE(s.session.Hint().empty()) << c.change;
        EXPECT_FALSE(s.session.HintSettled()) << c.change;
        EXPECT_TRUE(s.session.Refusal().empty()) << c.change;
        EXPECT_EQ(s.session.HasSolution(), c.solutionStays) << c.change;
        EXPECT_EQ(s.session.SolutionAt(), c.at) << c.change;
        if (c.solutionStays) {
            EXPECT_EQ(s.session.StepMade().has_value(), c.at > 0) << c.change;
            ASSERT_TRUE(s.session.StepNext().has_value()) << c.change;
            EXPECT_EQ(s.session.StepNext()->To, s.line[c.at].To) << c.change;
        } else {
            EXPECT_FALSE(s.session.StepMade() || s.session.StepNext()) << c.change;
        }
        // An answer worked out for the board before the change is for a board no longer shown.
        Watch watch = Quiet();
        EXPECT_FALSE(s.session.TakeHint(before, {JumpAdvice{s.line[0]}}, true)) << c.change;
        EXPECT_FALSE(s.session.TakeSolution(before, LineFound{})) << c.change;
        EXPECT_TRUE(s.session.Hint().empty()) << c.change;
    }
}

TEST(Session, TheEndingBelongsToThePositionThatEnded)
{
    Stepped s;
    while (s.session.Step(1)) {
    }
    EXPECT_EQ(s.session.Ended(), Session::Ending::Won);
    EXPECT_TRUE(s.session.HasSolution());
    EXPECT_FALSE(s.session.StepNext().has_value());
    s.session.Undo();
    EXPECT_EQ(s.session.Ended(), Session::Ending::None);
    s.session.Redo();
    EXPECT_EQ(s.session.Ended(), Session::Ending::Won);
    s.session.Restart();
    EXPECT_EQ(s.session.Ended(), Session::Ending::None);

    // The first legal jump each time, from hole 1 empty: a game that ends with pegs to spare.
    Session stuck(5);
    stuck.Start(1);
    while (!stuck.Current().Over()) stuck.Play(stuck.Current().Legal().front().From, stuck.Current().Legal().front().To);
    ASSERT_GT(stuck.Current().Pegs(), 1);
    EXPECT_EQ(stuck.Ended(), Session::Ending::Stuck);
    stuck.NewGame(5);
    EXPECT_EQ(stuck.Ended(), Session::Ending::None);
}

// A refusal is an answer about one position: it goes with it.
TEST(Session, ARefusalAndATallyTellOnlyWhatIsKnown)
{
    Session session(5);
    session.Start(1);
    LineFound none;
    none.What = LineFound::Kind::Impossible;
    none.Why = "no game from this position leaves its last peg in hole 2";
    EXPECT_TRUE(session.TakeSolution(session.Ticket(), none));
    EXPECT_EQ(session.Refusal(), none.Why);
    const std::vector<Jump> legal = session.Current().Legal();
    std::vector<JumpAdvice> advice{JumpAdvice{legal[0], Verdict::Keeps}, JumpAdvice{legal[1], Verdict::NotKnown}};
    EXPECT_TRUE(session.TakeHint(session.Ticket(), advice, false));
    EXPECT_EQ(session.HintTally().Keeps, 1);
    EXPECT_EQ(session.HintTally().Loses, 0);
    EXPECT_EQ(session.HintTally().NotKnown, 1);
    session.Play(legal[0].From, legal[0].To);
    EXPECT_TRUE(session.Refusal().empty());
    EXPECT_EQ(session.HintTally().Keeps + session.HintTally().NotKnown, 0);
    // Nothing is taken while the player is choosing the empty hole.
    session.NewGame(5);
    EXPECT_FALSE(session.TakeHint(session.Ticket(), advice, true));
}

} // namespace
} // namespace pegmoor::play
