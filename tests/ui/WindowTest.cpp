/*
 * Drives the main window and its instructions window through simulated clicks, keys and timers,
 * and compares what they show with fixed layout tables and with the lines that pegmoor::Solve
 * returns. Small helpers look up controls by object name, and the fixtures give each of their
 * tests a fresh frmMain. Clicking Start returns only when the search has ended, so results are
 * read straight after it; anything that must happen during a search is queued on a timer
 * beforehand and runs from the event loop inside that search. Closed instruction windows are
 * deleted later, so tests that check for their end first deliver the pending deletions.
 */
#include "FinalList.h"
#include "FormStyles.h"
#include "LineCollector.h"
#include "frmInstructions.h"
#include "frmMain.h"

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using pegmoor::frmInstructions;
using pegmoor::frmMain;

// The search goes through all levels of children, so the option buttons inside Frame1 are found
// from the window itself. A missing name is recorded as a failure but does not end the test: the
// caller then gets null.
template <typename T = QWidget>
T* Find(const QWidget& window, const QString& name)
{
    T* found = window.findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

QRadioButton* Hole(const frmMain& w, int hole) { return Find<QRadioButton>(w, QStringLiteral("optTriangle%1").arg(hole)); }
QPushButton* Button(const QWidget& w, const char* name) { return Find<QPushButton>(w, QString::fromLatin1(name)); }
QLabel* Label(const QWidget& w, const char* name) { return Find<QLabel>(w, QString::fromLatin1(name)); }
QListWidget* List(const frmMain& w) { return Find<QListWidget>(w, QStringLiteral("lstFinal")); }

std::vector<std::string> ListLines(const frmMain& w)
{
    std::vector<std::string> lines;
    const QListWidget* list = List(w);
    for (int row = 0; row < list->count(); ++row) lines.push_back(list->item(row)->text().toStdString());
    return lines;
}

void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

// The positions are in viewport coordinates, so the events go to the viewport and not to the list.
// The row must exist and be scrolled into view first, or its centre lies outside the viewport. The
// single click selects the row before the double-click arrives.
void DoubleClickRow(QListWidget* list, int row)
{
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// Counts only visible windows, so one that has been closed but still awaits deletion is left out.
// A minimised window still counts as visible to Qt.
std::vector<frmInstructions*> InstructionWindows()
{
    std::vector<frmInstructions*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<frmInstructions*>(widget); window && window->isVisible()) windows.push_back(window);
    return windows;
}

// Delivers the pending deleteLater() requests at once, because a test body does not return to an
// event loop that would do it. Pointers to closed windows must not be used after this; tests hold
// them in a QPointer, which turns null.
void FinishDeletions() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// GoogleTest builds a new fixture for each test, so the window is constructed before SetUp runs
// and no choice of hole or list content carries over between tests.
class MainWindow : public testing::Test {
protected:
    // The expected positions convert twips at 15 to a pixel, which holds only at 96 DPI. On
    // another screen the test stops here instead of reporting every control as misplaced.
    void SetUp() override { ASSERT_DOUBLE_EQ(QGuiApplication::primaryScreen()->logicalDotsPerInch(), 96.0); }
    frmMain w;
};

TEST_F(MainWindow, StartsWithHoleOneAndNothingFound)
{
    EXPECT_TRUE(Hole(w, 1)->isChecked());
    for (int hole = 2; hole <= 15; ++hole) EXPECT_FALSE(Hole(w, hole)->isChecked()) << hole;
    EXPECT_EQ(Label(w, "cntBoards")->text(), "0");
    EXPECT_EQ(Label(w, "cntFinal")->text(), "0");
    EXPECT_EQ(List(w)->count(), 0);
    // Asks the window for its own focus child, which is known even though the window has not been
    // shown or activated.
    EXPECT_EQ(w.focusWidget(), Button(w, "cmdStart"));
    EXPECT_EQ(w.windowTitle(), "Pegmoor");
    EXPECT_FALSE(w.windowIcon().isNull());
}

TEST_F(MainWindow, IsAFixedWindowWithoutMaximize)
{
    EXPECT_EQ(w.size(), QSize(611, 526));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    const Qt::WindowFlags flags = w.windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
}

// One expected control: its object name, its caption and its box. The box is relative to the
// control's parent, so the option buttons are measured from the corner of Frame1 and not from the
// window's.
struct Control {
    const char* name;
    const char* text;
    int left, top, width, height; // twips, as the layout gives them
};

const Control MainControls[] = {
    {"Frame1", "Initial Peg Missing", 2295, 720, 4575, 2655},
    {"cmdInstructions", "Instructions", 4627, 120, 1215, 375},
    {"cmdStart", "Start", 3322, 120, 1215, 375},
    {"lstFinal", "", 120, 4440, 9015, 2985},
    {"Label3", "Tip: Double click a line to copy it to the clipboard", 2775, 7560, 3615, 255},
    {"cntFinal", "0", 2760, 4080, 855, 255},
    {"cntBoards", "0", 2760, 3600, 855, 255},
    {"Label2", "Boards that have been completed:", 120, 4080, 2535, 255},
    {"Label1", "Boards that still have moves left:", 120, 3600, 2415, 255},
    // the option buttons, inside the frame
    {"optTriangle1", "1", 360, 2160, 495, 195},   {"optTriangle2", "2", 1260, 2160, 495, 195},
    {"optTriangle3", "3", 2160, 2160, 495, 195},  {"optTriangle4", "4", 3060, 2160, 495, 195},
    {"optTriangle5", "5", 3960, 2160, 495, 195},  {"optTriangle6", "6", 840, 1680, 495, 195},
    {"optTriangle7", "7", 1725, 1680, 495, 195},  {"optTriangle8", "8", 2595, 1680, 495, 195},
    {"optTriangle9", "9", 3480, 1680, 495, 195},  {"optTriangle10", "10", 1320, 1200, 495, 195},
    {"optTriangle11", "11", 2220, 1200, 495, 195}, {"optTriangle12", "12", 3120, 1200, 495, 195},
    {"optTriangle13", "13", 1800, 720, 495, 195}, {"optTriangle14", "14", 2640, 720, 495, 195},
    {"optTriangle15", "15", 2280, 240, 495, 195},
};

const Control InstructionControls[] = {
    {"cmdClose", "Close", 3045, 2880, 1215, 375},
    {"Label5",
     "->Different moves are separated by *'s.  3W1 means you need to move the peg in the 3rd slot west to the first "
     "slot, which would remove the peg in slot 2.",
     120, 1920, 6975, 495},
    {"Label4", "->Double click the listbox entries you like to copy them onto your clipboard.", 120, 2520, 6975, 255},
    {"Label3",
     "->In the listbox at the bottom, the solutions are numbered in the order of the remaining number of pegs.  "
     "You're probably interested in the listbox entries with a [1] in front of them.",
     120, 1320, 6975, 495},
    {"Label2",
     "->Hit the \"Start\" button and wait until there are no more \"Boards that still have moves left\".  During "
     "this time, the computer will calculate all the possible combinations of moves to win the game.",
     120, 720, 6975, 495},
    {"Label1",
     "->Select which peg you would like to leave empty (there are 15 holes -- in order to play the game, one hole "
     "must be missing a peg).",
     120, 120, 6975, 495},
};

// Adding 7 before the whole-number division rounds to the nearest pixel for values that are not
// negative. For example, 4627 twips give 4634 / 15 = 308, while a remainder of 8 or more goes up:
// 23 twips give 30 / 15 = 2.
int Pixels(int twips) { return (twips + 7) / 15; } // 15 twips a pixel at 96 DPI, to the nearest

// Gives an empty string for widgets without a caption, such as the list. The layout tables
// therefore hold "" for lstFinal, and the font test uses the empty result to skip such widgets.
QString TextOf(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
    if (const auto* frame = qobject_cast<const QGroupBox*>(widget)) return frame->title();
    return {};
}

// Measured here from the font, apart from the layout code's own check.
bool TextFitsBox(const QWidget* widget)
{
    const QFontMetrics metrics = widget->fontMetrics();
    const QString text = TextOf(widget);
    if (const auto* label = qobject_cast<const QLabel*>(widget); label && label->wordWrap()) {
        // The height of 10000 leaves the wrapped text free to grow, so the result shows how tall
        // it really is at the label's width. The width is checked too, since a single word wider
        // than the label cannot be wrapped.
        const QRect needed = metrics.boundingRect(QRect(0, 0, widget->width(), 10000), Qt::TextWordWrap, text);
        return needed.height() <= widget->height() && needed.width() <= widget->width();
    }
    // Text on one line needs its own width plus whatever the style draws beside it: the round
    // indicator and its gap for a radio button, the margins on both sides for a push button.
    int width = metrics.horizontalAdvance(text);
    if (qobject_cast<const QRadioButton*>(widget))
        width += widget->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, widget) +
                 widget->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, widget);
    if (qobject_cast<const QPushButton*>(widget)) width += 2 * widget->style()->pixelMetric(QStyle::PM_ButtonMargin);
    return width <= widget->width() && metrics.height() <= widget->height();
}

// Walks the table from begin up to but not including end. A missing control ends the walk, since
// nothing more could be read from it; wrong places, texts or fits are recorded and the walk goes
// on.
void ExpectControls(const QWidget& window, const Control* begin, const Control* end)
{
    for (const Control* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->name);
        const QWidget* widget = Find(window, QString::fromLatin1(c->name));
        ASSERT_NE(widget, nullptr);
        // geometry() is relative to the parent, as the table is. Frame1 is expected at (153, 48)
        // with a size of 305 by 177 pixels, from 2295, 720, 4575 and 2655 twips.
        EXPECT_EQ(widget->geometry(), QRect(Pixels(c->left), Pixels(c->top), Pixels(c->width), Pixels(c->height)));
        EXPECT_EQ(TextOf(widget), QString::fromLatin1(c->text));
        EXPECT_TRUE(TextFitsBox(widget)) << "font " << widget->font().pointSizeF();
    }
}

TEST_F(MainWindow, EveryControlInPlaceWithItsText)
{
    ExpectControls(w, std::begin(MainControls), std::end(MainControls));
}

TEST_F(MainWindow, EveryLineOfEveryStartFitsTheListsWidth)
{
    w.show();
    const QListWidget* list = List(w);
    // The scroll bar's width is taken off even though the list is still empty, because a long
    // result brings the bar up and narrows the space for the lines. The window is shown first so
    // that the viewport has its final size.
    const int room = list->viewport()->width() - list->verticalScrollBar()->sizeHint().width();
    for (int hole = 1; hole <= 15; ++hole)
        for (const auto& line : pegmoor::Solve(hole).Lines)
            ASSERT_LE(list->fontMetrics().horizontalAdvance(QString::fromStdString(line)) + 6, room) << line;
}

TEST_F(MainWindow, EveryTextAtOneReadableSize)
{
    // Text widths depend on the font family, so the sizes found here mean something only with the
    // expected font installed.
    ASSERT_EQ(QFontInfo(QApplication::font()).family(), "DejaVu Sans");
    const double size = w.font().pointSizeF();
    EXPECT_GE(size, 8.0);
    for (const QWidget* child : w.findChildren<QWidget*>()) {
        // The list has no caption and is skipped here; its font is compared separately below.
        if (TextOf(child).isEmpty()) continue;
        EXPECT_EQ(child->font().pointSizeF(), size) << child->objectName().toStdString();
    }

    // The list at the labels' size, its lines no taller than theirs plus a little room.
    QListWidget* list = List(w);
    EXPECT_EQ(list->font().pointSizeF(), size);
    w.show();
    // The list needs at least one line before the height of a row can be measured.
    Click(Button(w, "cmdStart"));
    EXPECT_LE(list->visualItemRect(list->item(0)).height(), Label(w, "Label1")->fontMetrics().height() + 3);

    const frmInstructions instructions;
    EXPECT_GE(instructions.font().pointSizeF(), 8.0);
}

// Sets the desktop's font for the life of the object.
class DesktopFont {
public:
    // The old font is saved in the initialiser, before the body replaces it, and the destructor
    // puts it back. Objects must therefore nest: the last one made has to be the first one gone.
    explicit DesktopFont(double points) : saved_(QApplication::font())
    {
        QFont font = saved_;
        font.setPointSizeF(points);
        QApplication::setFont(font);
    }
    ~DesktopFont() { QApplication::setFont(saved_); }

private:
    QFont saved_;
};

TEST(FontFitting, ALargerDesktopFontNeverMakesTheTextsSmaller)
{
    const double main = frmMain().font().pointSizeF();
    // The temporary window lives until the end of this statement, so the size has to be read in
    // the same expression; the list pointer would dangle on the next line.
    const double list = List(frmMain())->font().pointSizeF();
    const double instructions = frmInstructions().font().pointSizeF();
    for (double desktop : {12.0, 16.0, 24.0}) {
        // Must be declared before the window, so that the window is built under the larger font
        // and destroyed before the old font returns.
        const DesktopFont larger(desktop);
        const frmMain w;
        EXPECT_GE(w.font().pointSizeF(), main) << desktop;
        EXPECT_GE(List(w)->font().pointSizeF(), list) << desktop;
        EXPECT_GE(frmInstructions().font().pointSizeF(), instructions) << desktop;
        ExpectControls(w, std::begin(MainControls), std::end(MainControls));
    }
}

struct PaletteCase {
    const char* name;
    QColor window;
    QColor text;
};

TEST(FrameEdge, StandsOutInLightAndDarkPalettes)
{
    const QPalette standard = QApplication::style()->standardPalette();
    // Pairs of background and text colour, from black on white to white on black. Mid grey is the
    // hard one, as neither a lighter nor a darker edge has the full range to stand out in.
    const PaletteCase cases[] = {
        {"the style's own", standard.color(QPalette::Window), standard.color(QPalette::WindowText)},
        {"qt6ct darker", QColor(0x22, 0x20, 0x20), Qt::white},
        {"dark grey", QColor(0x31, 0x36, 0x3b), QColor(0xef, 0xf0, 0xf1)},
        {"white", Qt::white, Qt::black},
        {"black", Qt::black, Qt::white},
        {"mid grey", QColor(0x80, 0x80, 0x80), Qt::black},
    };
    for (const PaletteCase& c : cases) {
        SCOPED_TRACE(c.name);
        QPalette palette = standard;
        palette.setColor(QPalette::Window, c.window);
        palette.setColor(QPalette::WindowText, c.text);
        // Checks the computed colour first and the painted pixel afterwards, so a failure tells
        // whether the choice of colour or its use in drawing went wrong.
        EXPECT_GE(pegmoor::Contrast(pegmoor::FrameEdgeColour(palette), c.window), 1.5);

        // What is drawn: the frame's left edge, half-way down.
        frmMain w;
        // The palette is set on a finished window, so the frame has to follow a change of palette
        // and not only the one it was built with.
        w.setPalette(palette);
        QWidget* frame = Find(w, QStringLiteral("Frame1"));
        const QImage drawn = frame->grab().toImage();
        // Column 0 is the outermost pixel, and half the height keeps clear of the title and the
        // corners.
        const QColor edge = drawn.pixelColor(0, drawn.height() / 2);
        EXPECT_GE(pegmoor::Contrast(edge, c.window), 1.5) << edge.name().toStdString();
    }
}

// The focus order as the Tab key walks it.
std::vector<QString> TabStops(QWidget* from, int count)
{
    std::vector<QString> stops;
    from->setFocus();
    // The name is noted before Tab is pressed, so the starting widget comes first in the result.
    // Tab is also pressed after the last name, which leaves the focus one stop beyond it: a walk
    // of five from cmdStart that ends on cmdStart leaves it on lstFinal. The walk ends early if
    // nothing has the focus.
    for (int i = 0; i < count; ++i) {
        QWidget* at = QApplication::focusWidget();
        if (at == nullptr) break;
        stops.push_back(at->objectName());
        QTest::keyClick(at, Qt::Key_Tab);
    }
    return stops;
}

// Tests that depend on the application's focus widget need a shown and active window, because
// QApplication::focusWidget() is null while no window is active.
class Keyboard : public MainWindow {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
};

TEST_F(Keyboard, TabStopsAtTheChosenHoleOnly)
{
    // No hole has had the focus yet: chosen at start-up, then chosen without the keyboard.
    for (int chosen : {1, 7, 15}) {
        Hole(w, chosen)->setChecked(true);
        // Five stops close the circle: a single option button stands for the whole group, and the
        // next Tab is back at cmdStart.
        const std::vector<QString> expected = {"cmdStart", "lstFinal", "cmdInstructions",
                                               QStringLiteral("optTriangle%1").arg(chosen), "cmdStart"};
        EXPECT_EQ(TabStops(Button(w, "cmdStart"), 5), expected) << chosen;
        Button(w, "cmdStart")->setFocus();
    }
}

TEST_F(Keyboard, ArrowKeysMoveTheChoiceAndTheTabStopWithIt)
{
    Hole(w, 1)->setFocus();
    QTest::keyClick(Hole(w, 1), Qt::Key_Right);
    EXPECT_TRUE(Hole(w, 2)->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), Hole(w, 2));
    const std::vector<QString> expected = {"cmdInstructions", "optTriangle2", "cmdStart"};
    EXPECT_EQ(TabStops(Button(w, "cmdInstructions"), 3), expected);
}

TEST_F(Keyboard, ReturnPressesTheFocusedButton)
{
    Button(w, "cmdStart")->setFocus();
    QTest::keyClick(Button(w, "cmdStart"), Qt::Key_Return);
    EXPECT_EQ(ListLines(w), pegmoor::Solve(1).Lines);

    Button(w, "cmdInstructions")->setFocus();
    QTest::keyClick(Button(w, "cmdInstructions"), Qt::Key_Return);
    const auto windows = InstructionWindows();
    ASSERT_EQ(windows.size(), 1u);
    // The QPointer turns null when the window is deleted, which is how the test sees that Close
    // destroyed it and did not merely hide it.
    QPointer<frmInstructions> instructions = windows.front();
    QTest::keyClick(Button(*instructions, "cmdClose"), Qt::Key_Return);
    FinishDeletions();
    EXPECT_TRUE(instructions.isNull());
}

TEST_F(Keyboard, EscapeClosesTheInstructions)
{
    Click(Button(w, "cmdInstructions"));
    QPointer<frmInstructions> instructions = InstructionWindows().front();
    QTest::keyClick(Button(*instructions, "cmdClose"), Qt::Key_Escape);
    FinishDeletions();
    EXPECT_TRUE(instructions.isNull());
    EXPECT_TRUE(w.isVisible());
}

TEST_F(Keyboard, CtrlCCopiesTheCurrentLine)
{
    Click(Button(w, "cmdStart"));
    QListWidget* list = List(w);
    list->setFocus();
    // Going to the end and back puts the current row on the first line wherever it was before, so
    // the expected text is the first one of the solver's lines.
    QTest::keyClick(list, Qt::Key_End);
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), pegmoor::Solve(1).Lines.front());
}

TEST_F(Keyboard, InstructionsButtonBringsBackAMinimisedWindow)
{
    Click(Button(w, "cmdInstructions"));
    QPointer<frmInstructions> instructions = InstructionWindows().front();
    instructions->showMinimized();
    ASSERT_TRUE(instructions->isMinimized());
    Click(Button(w, "cmdInstructions"));
    EXPECT_FALSE(instructions->isMinimized());
    // Compares the pointers as well as the number of windows: the minimised window itself must
    // come back, with no second one beside it.
    EXPECT_EQ(InstructionWindows(), std::vector<frmInstructions*>{instructions.data()});
}

TEST_F(MainWindow, HoleButtonsAreOneExclusiveGroup)
{
    // Hole 1 is chosen at the start and is not in this list, so each click has to clear an earlier
    // choice as well as make a new one.
    for (int hole : {15, 7, 2}) {
        Click(Hole(w, hole));
        for (int other = 1; other <= 15; ++other) EXPECT_EQ(Hole(w, other)->isChecked(), other == hole);
    }
}

struct StartCase {
    int hole;
    int starts; // clicks on Start, one after the other
};

TEST_F(MainWindow, StartListsExactlyTheSolversLines)
{
    // Hole 11 is started twice to show that a new search replaces the old lines; if it added to
    // them, the list would be twice as long as the solver's result.
    for (const StartCase c : {StartCase{1, 1}, StartCase{7, 1}, StartCase{11, 2}, StartCase{15, 1}}) {
        SCOPED_TRACE(c.hole);
        Click(Hole(w, c.hole));
        for (int i = 0; i < c.starts; ++i) Click(Button(w, "cmdStart"));
        const auto expected = pegmoor::Solve(c.hole).Lines;
        EXPECT_EQ(ListLines(w), expected);
        EXPECT_EQ(Label(w, "cntFinal")->text(), QString::number(expected.size()));
        EXPECT_EQ(Label(w, "cntBoards")->text(), "0");
        EXPECT_FALSE(w.Searching());
    }
}

// Holds the order by number of pegs against plain text order, in which "[10]" would come before
// "[1]" because the character 0 sorts before the closing bracket.
TEST_F(MainWindow, ElevenListsItsTenPegLineLast)
{
    Click(Hole(w, 11));
    Click(Button(w, "cmdStart"));
    const auto lines = ListLines(w);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines.front().starts_with("[1]"));
    EXPECT_TRUE(lines.back().starts_with("[10]"));
}

// Runs `during` from inside the event loop of a search that a click on Start begins.
void DuringSearch(frmMain& w, const std::function<void()>& during)
{
    // With an interval of zero, even a short search is expected to turn to the event loop before
    // it ends. The setting stays on the window afterwards.
    w.SetFrameInterval(std::chrono::nanoseconds(0));
    bool ran = false;
    // Queued before the click, so the search itself delivers it. The lambda refers to locals of
    // this function and must therefore run before Click returns; the check of `ran` below confirms
    // that it did.
    QTimer::singleShot(0, &w, [&] {
        EXPECT_TRUE(w.Searching());
        ran = true;
        during();
    });
    Click(Button(w, "cmdStart"));
    EXPECT_TRUE(ran);
}

TEST_F(MainWindow, StartDuringASearchStartsOverFromTheNewHole)
{
    // Restarts once from another hole and once from the same one. In the second case the list must
    // still hold each line only as often as a single search gives it.
    for (int second : {11, 3}) {
        Click(Hole(w, 3));
        DuringSearch(w, [&] {
            Click(Hole(w, second));
            Click(Button(w, "cmdStart"));
        });
        const auto expected = pegmoor::Solve(second).Lines;
        EXPECT_EQ(ListLines(w), expected);
        EXPECT_EQ(Label(w, "cntFinal")->text(), QString::number(expected.size()));
        EXPECT_EQ(Label(w, "cntBoards")->text(), "0");
    }
}

TEST_F(MainWindow, ChoosingAHoleDuringASearchCountsFromTheNextStart)
{
    Click(Hole(w, 1));
    // The running search keeps the hole it began with, so the lines are those of hole 1 although
    // hole 7 is the one checked at the end.
    DuringSearch(w, [&] { Click(Hole(w, 7)); });
    EXPECT_EQ(ListLines(w), pegmoor::Solve(1).Lines);
    EXPECT_TRUE(Hole(w, 7)->isChecked());
}

TEST_F(MainWindow, DoubleClickCopiesTheSelectedLine)
{
    Click(Button(w, "cmdStart"));
    QListWidget* list = List(w);
    // Takes the first line, one near the top and the last. The last usually needs scrolling,
    // without which the click would miss it.
    for (int row : {0, 2, list->count() - 1}) {
        list->scrollToItem(list->item(row));
        DoubleClickRow(list, row);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), list->item(row)->text());
    }
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), pegmoor::Solve(1).Lines.back());
}

TEST_F(MainWindow, DoubleClickCopiesDuringASearch)
{
    Click(Hole(w, 3));
    QString copied;
    DuringSearch(w, [&] {
        QListWidget* list = List(w);
        list->addItem(QStringLiteral("placeholder")); // the search has listed nothing yet
        DoubleClickRow(list, 0);
        copied = list->item(0)->text();
        // takeItem() hands the item over to the caller, so it is deleted here. It has to go before
        // the search continues, or it would be among the lines compared below.
        delete list->takeItem(0);
    });
    EXPECT_EQ(QGuiApplication::clipboard()->text(), copied);
    EXPECT_EQ(ListLines(w), pegmoor::Solve(3).Lines);
}

TEST(ResultList, DoubleClickWithNothingSelectedKeepsTheClipboard)
{
    frmMain w;
    QGuiApplication::clipboard()->setText(QStringLiteral("what the user had"));
    QListWidget* list = List(w);
    // There is no row under the pointer and nothing selected, so there is nothing to copy and the
    // earlier text must survive.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, 20)); // an empty list
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "what the user had");

    Click(Button(w, "cmdStart"));
    list->clearSelection();
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    // A double-click on a line selects it first, and then it is copied.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), list->itemAt(20, 20)->text());
}

TEST(ResultList, KeepsLinesInPegOrder)
{
    pegmoor::FinalList list;
    // The lines are added out of order. Fewer pegs come first, compared as numbers, so "[10]"
    // follows "[2]". Of the two lines with one peg, "10SW1" comes before "5W3" although it was
    // added later, which matches character order and not the number of the hole.
    for (const char* line : {"[2]*3W1", "[10]*2NE11", "[1]*5W3", "[1]*10SW1"}) list.AddLine(QString::fromLatin1(line));
    std::vector<QString> order;
    for (int row = 0; row < list.count(); ++row) order.push_back(list.item(row)->text());
    EXPECT_EQ(order, (std::vector<QString>{"[1]*10SW1", "[1]*5W3", "[2]*3W1", "[10]*2NE11"}));
}

TEST_F(MainWindow, InstructionsOpenOnceAndComeBackAfresh)
{
    w.show();
    Click(Button(w, "cmdInstructions"));
    // The second click must find the open window and not build another; the count below shows
    // which happened.
    Click(Button(w, "cmdInstructions"));
    auto windows = InstructionWindows();
    ASSERT_EQ(windows.size(), 1u);
    QPointer<frmInstructions> first = windows.front();
    EXPECT_EQ(first->windowTitle(), "Instructions");
    EXPECT_EQ(first->size(), QSize(487, 221));
    EXPECT_EQ(first->focusWidget(), Button(*first, "cmdClose"));
    EXPECT_FALSE(first->windowFlags() & Qt::WindowMaximizeButtonHint);
    // Two pixels of slack, across and down together, allow for the rounding when a centre falls
    // between pixels.
    EXPECT_LE((first->frameGeometry().center() - w.frameGeometry().center()).manhattanLength(), 2);
    ExpectControls(*first, std::begin(InstructionControls), std::end(InstructionControls));

    Click(Button(*first, "cmdClose"));
    FinishDeletions();
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(InstructionWindows().empty());

    // The first window is gone by now, so this click has to build a new one, which must again be
    // centred and laid out in full.
    Click(Button(w, "cmdInstructions"));
    windows = InstructionWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_LE((windows.front()->frameGeometry().center() - w.frameGeometry().center()).manhattanLength(), 2);
    ExpectControls(*windows.front(), std::begin(InstructionControls), std::end(InstructionControls));
}

TEST_F(MainWindow, ReopeningBeforeTheClosedWindowIsGoneBuildsANewOne)
{
    w.show();
    Click(Button(w, "cmdInstructions"));
    QPointer<frmInstructions> first = InstructionWindows().front();
    // The closed window is hidden but still exists at the next click. If the button reused it, the
    // pending deletion would take it away and no window would be left.
    first->close(); // its deletion is still waiting
    Click(Button(w, "cmdInstructions"));
    FinishDeletions();
    const auto windows = InstructionWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_TRUE(first.isNull());
}

TEST_F(MainWindow, InstructionsOpenDuringASearch)
{
    w.show();
    Click(Hole(w, 3));
    DuringSearch(w, [&] { Click(Button(w, "cmdInstructions")); });
    EXPECT_EQ(InstructionWindows().size(), 1u);
    EXPECT_EQ(ListLines(w), pegmoor::Solve(3).Lines);
}

// Runs the application's event loop until the program ends, or fails after ten seconds.
int RunUntilQuit()
{
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // The callers expect status 0, so 99 makes a run that never quits fail instead of hanging. The
    // watchdog is local and stops when the loop returns.
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(10000);
    return QApplication::exec();
}

TEST(Ending, ClosingTheMainWindowQuitsAndTakesTheInstructions)
{
    frmMain w;
    w.show();
    QPointer<frmInstructions> instructions;
    // The close is queued so that it happens inside exec(). Done beforehand, there would be no
    // running loop for it to end.
    QTimer::singleShot(0, &w, [&] {
        Click(Button(w, "cmdInstructions"));
        instructions = InstructionWindows().front();
        w.close();
    });
    EXPECT_EQ(RunUntilQuit(), 0);
    EXPECT_TRUE(instructions.isNull() || !instructions->isVisible());
}

TEST(Ending, ClosingDuringASearchStopsItAndQuits)
{
    frmMain w;
    w.show();
    Click(Hole(w, 3));
    bool closedInSearch = false;
    // Two levels of events: the outer timer starts the search from the application's loop, and the
    // inner action closes the window from within that search. Both must unwind before exec() can
    // return 0.
    QTimer::singleShot(0, &w, [&] {
        DuringSearch(w, [&] {
            closedInSearch = w.Searching();
            w.close();
        });
    });
    EXPECT_EQ(RunUntilQuit(), 0);
    EXPECT_TRUE(closedInSearch);
    EXPECT_FALSE(w.Searching());
    // Fewer lines than a full search gives show that the search was cut short and did not merely
    // finish after the window closed.
    EXPECT_LT(List(w)->count(), static_cast<int>(pegmoor::Solve(3).Lines.size()));
}

// A repeatable run of random user actions on the window: clicks on every
// control, Start during a search, the instructions opened and closed,
// double-clicks and keys on the list, and at the end the window closed. The
// next action is always queued before the current one is done, so that while
// a search runs, actions arrive inside it as a user's would.
TEST(RandomWindowEvents, EndWithTheWindowClosedAndStatusZero)
{
    // Solved once for every hole beforehand, so that each completed Start can be compared by a
    // look-up.
    std::map<int, std::vector<std::string>> solutions;
    for (int hole = 1; hole <= 15; ++hole) solutions[hole] = pegmoor::Solve(hole).Lines;

    frmMain w;
    w.show();
    w.SetFrameInterval(std::chrono::microseconds(50));
    // The fixed seed gives the same sequence on each run with the same standard library;
    // uniform_int_distribution may map the numbers differently in another one.
    std::mt19937 random(2026);
    const auto Pick = [&](int low, int high) { return std::uniform_int_distribution(low, high)(random); };
    QListWidget* list = List(w);
    int actions = 0;
    int startedFrom = 1; // the hole chosen when Start was last pressed
    int checkedRuns = 0;
    int startsDuringASearch = 0;
    int duringThisSearch = 0;
    bool closed = false;

    std::function<void()> act = [&] {
        if (closed) return;
        // A few actions inside each search, however fast the search is; the
        // rest wait for its end.
        duringThisSearch = w.Searching() ? duringThisSearch + 1 : 0;
        // The first four actions that arrive during a search are carried out; later ones only look
        // again after a millisecond, without counting towards the 300. This lets the search reach
        // its end instead of being restarted over and over. The counter returns to 0 when an
        // action next runs outside a search.
        if (duringThisSearch > 4) {
            QTimer::singleShot(1, &w, act);
            return;
        }
        // After 300 actions the next call closes the window, possibly from within a search. Calls
        // still queued then return at the check of `closed`.
        if (++actions > 300) {
            closed = true;
            w.close();
            return;
        }
        QTimer::singleShot(0, &w, act);
        const auto instructions = InstructionWindows();
        switch (Pick(0, 9)) {
        case 0:
        case 1: Click(Hole(w, Pick(1, 15))); break;
        case 2: {
            // Must be read before the click, since the search is over when the click returns. Only
            // the outermost Start can compare results, because one pressed inside a search belongs
            // to a search still under way.
            const bool outermost = !w.Searching();
            startsDuringASearch += outermost ? 0 : 1;
            // Noted just before the click, since actions during the search may choose another
            // hole. A Start inside the search updates it too, so the outermost one finds the hole
            // used last.
            for (int hole = 1; hole <= 15; ++hole)
                if (Hole(w, hole)->isChecked()) startedFrom = hole;
            Click(Button(w, "cmdStart"));
            // If the window was closed during the search, the list is incomplete and is not
            // compared.
            if (outermost && !closed) {
                // Back from the search, restarts and all: the lines of the hole chosen last at Start.
                EXPECT_EQ(ListLines(w), solutions[startedFrom]);
                EXPECT_EQ(Label(w, "cntFinal")->text(), QString::number(list->count()));
                EXPECT_EQ(Label(w, "cntBoards")->text(), "0");
                ++checkedRuns;
            }
            break;
        }
        case 3: Click(Button(w, "cmdInstructions")); break;
        case 4:
            if (!instructions.empty()) {
                if (Pick(0, 1) == 0) Click(Button(*instructions.front(), "cmdClose"));
                else QTest::keyClick(instructions.front(), Qt::Key_Escape);
            }
            break;
        case 5:
            if (list->count() > 0) {
                const int row = Pick(0, list->count() - 1);
                list->scrollToItem(list->item(row));
                DoubleClickRow(list, row);
            }
            break;
        // The ranges stay within the list's box of 601 by 199 pixels, so the point may fall on a
        // line or on empty space. Nothing is expected of the clipboard; the action only has to do
        // no harm.
        case 6: QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(Pick(0, 590), Pick(0, 190))); break;
        case 7: {
            const std::array<QKeyCombination, 5> keys{QKeyCombination(Qt::Key_Home), QKeyCombination(Qt::Key_End),
                                                      QKeyCombination(Qt::Key_Down),
                                                      QKeyCombination(Qt::ControlModifier, Qt::Key_C),
                                                      QKeyCombination(Qt::Key_PageUp)};
            const QKeyCombination key = keys[static_cast<std::size_t>(Pick(0, 4))];
            QTest::keyClick(list, key.key(), key.keyboardModifiers());
            break;
        }
        case 8: {
            // Keys to whatever has the focus: Tab about, arrows among the holes.
            const std::array<Qt::Key, 4> keys{Qt::Key_Tab, Qt::Key_Left, Qt::Key_Right, Qt::Key_Up};
            // The focus may be nowhere or in the instructions window; only a widget of the main
            // window gets the key.
            if (QWidget* focus = QApplication::focusWidget(); focus != nullptr && focus->window() == &w)
                QTest::keyClick(focus, keys[static_cast<std::size_t>(Pick(0, 3))]);
            break;
        }
        // Deletions are delivered only now and then, so the instructions are at times reopened
        // while a closed window still exists.
        default: FinishDeletions(); break;
        }
    };
    QTimer::singleShot(0, &w, act);
    EXPECT_EQ(RunUntilQuit(), 0);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(w.Searching());
    // These two bounds guard the test itself: they fail if the random run hardly ever completed a
    // search or restarted one, in which case the checks above would prove little.
    EXPECT_GT(checkedRuns, 5);
    EXPECT_GT(startsDuringASearch, 2);
    FinishDeletions();
    EXPECT_TRUE(InstructionWindows().empty());
}

} // namespace
