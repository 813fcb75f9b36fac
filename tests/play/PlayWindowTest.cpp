// Pegmoor Play's window, offscreen: keys and clipboard as a player uses them,
// and the engines' answers arriving (or being dropped) on the board.

#include "Advice.h"
#include "BoardView.h"
#include "Open.h"
#include "PlayWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <gtest/gtest.h>

#include "Geometry.h"

namespace pegmoor::play {
namespace {

class PlayWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        window.Board()->setFocus();
    }
    void TearDown() override { window.StopWork(5000); }

    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window.Board(), static_cast<Qt::Key>(key), modifiers);
    }

    // Moves the focus ring to `hole` with the arrow keys: to its row, then along it.
    void FocusOn(int hole)
    {
        BoardView* board = window.Board();
        const int rows = board->Rows();
        for (int guard = 0; board->FocusHole() != hole && guard < 40; ++guard) {
            const int row = shape::Row(rows, board->FocusHole());
            const int want = shape::Row(rows, hole);
            if (row != want) Key(row < want ? Qt::Key_Up : Qt::Key_Down);
            else Key(shape::Column(rows, board->FocusHole()) < shape::Column(rows, hole) ? Qt::Key_Right : Qt::Key_Left);
        }
        ASSERT_EQ(board->FocusHole(), hole);
    }

    PlayWindow window;
};

TEST_F(PlayWindowTest, PasteUndoRedoAndCopyBack)
{
    window.SetRows(6);
    ASSERT_TRUE(window.OpenText(QStringLiteral("9")));
    QApplication::clipboard()->setText(QStringLiteral("*18SW9*12E14"));
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(window.CurrentGame().JumpsMade(), 2u);
    const std::uint64_t after = window.CurrentGame().Position();
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window.CurrentGame().JumpsMade(), 1u);
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(window.CurrentGame().Position(), after);
    Key(Qt::Key_Z, Qt::ControlModifier);
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(window.CurrentGame().Position(), after);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("[18]*18SW9*12E14"));
    EXPECT_EQ(window.StatusText(), QStringLiteral("18 pegs, 2 jumps, 2 moves"));
}

TEST_F(PlayWindowTest, BadPastesLeaveTheGameAsItWas)
{
    ASSERT_TRUE(window.OpenText(QStringLiteral("*3W1*10SE3")));
    const std::uint64_t before = window.CurrentGame().Position();
    for (const QString& bad : {QStringLiteral("*3W1*3W1"), QStringLiteral("o/oo/ooo"), QString(5000, QLatin1Char('o')),
                               QStringLiteral("99"), QString::fromLatin1("\x01\x02", 2), QString()}) {
        QApplication::clipboard()->setText(bad);
        Key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(window.CurrentGame().Position(), before) << bad.toStdString();
        EXPECT_EQ(window.CurrentGame().JumpsMade(), 2u);
    }
}

// The hint table shows what the engine advises, for the position on the board.
TEST_F(PlayWindowTest, HintArrivesForThePositionOnTheBoard)
{
    window.SetRows(5);
    ASSERT_TRUE(window.OpenText(QStringLiteral("13")));
    Key(Qt::Key_H);
    QTRY_VERIFY_WITH_TIMEOUT(!window.HintRows().isEmpty(), 10000);
    Watch watch([] { return false; });
    const std::vector<JumpAdvice> advice = AdviseJumps(5, window.CurrentGame().Position(), watch);
    QStringList expected;
    for (const JumpAdvice& one : advice) {
        std::string jump;
        AppendMove(jump, one.Made);
        // Figures grouped in threes, as the C locale's users read them.
        const auto grouped = [](const std::string& digits) {
            std::string text;
            for (std::size_t at = 0; at < digits.size(); ++at) {
                if (at > 0 && (digits.size() - at) % 3 == 0) text += ',';
                text += digits[at];
            }
            return text;
        };
        expected << QString::fromStdString(jump + "\t" + (one.Keeps == Verdict::Keeps ? "✓ yes" : "✗ no") + "\t" +
                                           std::to_string(one.Fewest) + "\t" + grouped(ToDecimal(one.Games)) + "\t" +
                                           grouped(ToDecimal(one.OnePegGames)));
    }
    EXPECT_EQ(window.HintRows(), expected);
}

// A hint that takes seconds is dropped when the player moves on: the board
// never shows advice for a position it no longer has.
TEST_F(PlayWindowTest, AHintForAnOldPositionIsDropped)
{
    window.SetRows(7);
    ASSERT_TRUE(window.OpenText(QStringLiteral("1")));
    Key(Qt::Key_H);
    ASSERT_TRUE(window.Busy());
    const Jump first = window.CurrentGame().Legal().front();
    emit window.Board()->JumpChosen(first.From, first.To);
    QTRY_VERIFY_WITH_TIMEOUT(!window.Busy(), 10000);
    QTest::qWait(50);
    EXPECT_TRUE(window.HintRows().isEmpty());
    EXPECT_EQ(window.CurrentGame().JumpsMade(), 1u);
}

// A whole game without the mouse: choose the empty hole, then pick and land
// each jump of a solution with the arrows and Space; Escape drops a pick.
TEST_F(PlayWindowTest, AGameWithTheKeyboardAlone)
{
    window.SetRows(5);
    ASSERT_TRUE(window.Board()->Choosing());
    FocusOn(13);
    Key(Qt::Key_Space);
    ASSERT_FALSE(window.Board()->Choosing());
    EXPECT_FALSE(window.CurrentGame().Peg(13));

    Watch watch([] { return false; });
    const LineFound solution = SolveFrom(5, window.CurrentGame().Position(), std::nullopt, false, watch);
    ASSERT_EQ(solution.What, LineFound::Kind::Found);
    for (const Jump& jump : solution.Jumps) {
        if (window.Board()->Picked() != jump.From) {
            if (window.Board()->Picked() != 0) Key(Qt::Key_Escape);
            EXPECT_EQ(window.Board()->Picked(), 0);
            FocusOn(jump.From);
            Key(Qt::Key_Space);
        }
        ASSERT_EQ(window.Board()->Picked(), jump.From);
        FocusOn(jump.To);
        Key(Qt::Key_Return);
    }
    EXPECT_EQ(window.CurrentGame().Pegs(), 1);
    EXPECT_TRUE(window.StatusText().contains(QStringLiteral("Solved")));
}

// A whole game with the mouse: a click on the hole that starts empty, then
// each jump as a click on the peg and one on its landing, the first as a drag.
TEST_F(PlayWindowTest, AGameWithTheMouse)
{
    window.SetRows(5);
    BoardView* board = window.Board();
    const auto at = [&](int hole) { return board->HoleRect(hole).center().toPoint(); };
    QTest::mouseClick(board, Qt::LeftButton, {}, at(13));
    ASSERT_FALSE(board->Choosing());

    Watch watch([] { return false; });
    const LineFound solution = SolveFrom(5, window.CurrentGame().Position(), std::nullopt, false, watch);
    ASSERT_EQ(solution.What, LineFound::Kind::Found);
    bool dragged = false;
    for (const Jump& jump : solution.Jumps) {
        if (!dragged) {
            QTest::mousePress(board, Qt::LeftButton, {}, at(jump.From));
            QTest::mouseMove(board, at(jump.To));
            QTest::mouseRelease(board, Qt::LeftButton, {}, at(jump.To));
            dragged = true;
        } else {
            if (board->Picked() != jump.From) QTest::mouseClick(board, Qt::LeftButton, {}, at(jump.From));
            ASSERT_EQ(board->Picked(), jump.From);
            QTest::mouseClick(board, Qt::LeftButton, {}, at(jump.To));
        }
    }
    EXPECT_EQ(window.CurrentGame().JumpsMade(), solution.Jumps.size());
    EXPECT_EQ(window.CurrentGame().Pegs(), 1);
    // A click on a hole that is no landing drops the pick and changes nothing.
    Key(Qt::Key_Z, Qt::ControlModifier);
    const std::uint64_t before = window.CurrentGame().Position();
    QTest::mouseClick(board, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(window.CurrentGame().Position(), before);
}

TEST_F(PlayWindowTest, EveryHoleHasAnAccessibleNameAndState)
{
    window.SetRows(4);
    ASSERT_TRUE(window.OpenText(QStringLiteral("7")));
    QAccessibleInterface* board = QAccessible::queryAccessibleInterface(window.Board());
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->childCount(), 10);
    EXPECT_EQ(board->child(6)->text(QAccessible::Name), QStringLiteral("hole 7, empty"));
    EXPECT_EQ(board->child(0)->text(QAccessible::Name), QStringLiteral("hole 1, peg"));
    window.Board()->Pick(1);
    EXPECT_TRUE(board->child(0)->state().checked);
    EXPECT_EQ(board->child(0)->text(QAccessible::Name), QStringLiteral("hole 1, peg, picked"));
    EXPECT_EQ(board->indexOfChild(board->child(3)), 3);
}

// A solution found, or its animation started, leaves the position as it was,
// and with it the hint on show.
TEST_F(PlayWindowTest, ASolutionKeepsTheHintOfTheSamePosition)
{
    window.SetRows(5);
    ASSERT_TRUE(window.OpenText(QStringLiteral("13")));
    Key(Qt::Key_H);
    QTRY_VERIFY_WITH_TIMEOUT(!window.HintRows().isEmpty(), 10000);
    const QStringList hint = window.HintRows();
    Key(Qt::Key_S);
    QTRY_VERIFY_WITH_TIMEOUT(window.HasSolution(), 10000);
    EXPECT_EQ(window.HintRows(), hint);
    EXPECT_EQ(window.CurrentGame().JumpsMade(), 0u);
    // A step is a new position: its hint goes.
    Key(Qt::Key_Right);
    EXPECT_TRUE(window.HintRows().isEmpty());
}

// A solution is stepped on the board with the arrows, and the game follows it.
TEST_F(PlayWindowTest, SolutionStepsForwardAndBack)
{
    window.SetRows(6);
    ASSERT_TRUE(window.OpenText(QStringLiteral("9")));
    Key(Qt::Key_S);
    QTRY_VERIFY_WITH_TIMEOUT(window.HasSolution(), 10000);
    const std::uint64_t start = window.CurrentGame().Position();
    Key(Qt::Key_Right);
    EXPECT_EQ(window.CurrentGame().JumpsMade(), 1u);
    Key(Qt::Key_Left);
    EXPECT_EQ(window.CurrentGame().Position(), start);
    for (int i = 0; i < 30; ++i) Key(Qt::Key_Right);
    EXPECT_EQ(window.CurrentGame().Pegs(), 1);
    EXPECT_TRUE(window.CurrentGame().Over());
}

} // namespace
} // namespace pegmoor::play
