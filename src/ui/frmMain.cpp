#include "frmMain.h"

#include "FinalList.h"
#include "FormLayout.h"
#include "FormStyles.h"
#include "SearchRun.h"
#include "frmInstructions.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <utility>

namespace pegmoor {

namespace {

struct HolePlace {
    int left;
    int top;
};

// Where each hole's button stands in the frame, in twips; index 0 unused.
constexpr std::array<HolePlace, 16> HolePlaces{{
    {0, 0},
    {360, 2160}, {1260, 2160}, {2160, 2160}, {3060, 2160}, {3960, 2160}, // bottom row, holes 1 to 5
    {840, 1680}, {1725, 1680}, {2595, 1680}, {3480, 1680},               // 6 to 9
    {1320, 1200}, {2220, 1200}, {3120, 1200},                            // 10 to 12
    {1800, 720}, {2640, 720},                                            // 13 and 14
    {2280, 240},                                                         // the apex, 15
}};

// Looking at the clock costs about as much as a search step, so the search
// looks only every few steps; a step takes well under a microsecond.
constexpr int StepsPerClockLook = 32;

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(true); // Return presses the button that has the focus
    return button;
}

} // namespace

frmMain::frmMain(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmMain"));

    holeStyle_ = std::make_unique<SmallIndicatorStyle>();
    Frame1 = new QGroupBox(QStringLiteral("Initial Peg Missing"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    SetTwipsGeometry(Frame1, 2295, 720, 4575, 2655);
    frameStyle_ = std::make_unique<CaptionedFrameStyle>();
    Frame1->setStyle(frameStyle_.get());
    for (int hole = 1; hole <= 15; ++hole) {
        auto* button = new QRadioButton(QString::number(hole), Frame1);
        button->setObjectName(QStringLiteral("optTriangle%1").arg(hole));
        button->setStyle(holeStyle_.get());
        SetTwipsGeometry(button, HolePlaces[hole].left, HolePlaces[hole].top, 495, 195);
        optTriangle[hole] = button;
    }
    optTriangle[1]->setChecked(true);

    cmdInstructions = MakeButton(this, "cmdInstructions", QStringLiteral("Instructions"));
    SetTwipsGeometry(cmdInstructions, 4627, 120, 1215, 375);
    cmdStart = MakeButton(this, "cmdStart", QStringLiteral("Start"));
    SetTwipsGeometry(cmdStart, 3322, 120, 1215, 375);

    lstFinal = new FinalList(this);
    lstFinal->setObjectName(QStringLiteral("lstFinal"));
    SetTwipsGeometry(lstFinal, 120, 4440, 9015, 2985);

    Label3 = MakeLabel(this, "Label3", QStringLiteral("Tip: Double click a line to copy it to the clipboard"));
    SetTwipsGeometry(Label3, 2775, 7560, 3615, 255);
    cntFinal = MakeLabel(this, "cntFinal", QStringLiteral("0"));
    SetTwipsGeometry(cntFinal, 2760, 4080, 855, 255);
    cntBoards = MakeLabel(this, "cntBoards", QStringLiteral("0"));
    SetTwipsGeometry(cntBoards, 2760, 3600, 855, 255);
    Label2 = MakeLabel(this, "Label2", QStringLiteral("Boards that have been completed:"));
    SetTwipsGeometry(Label2, 120, 4080, 2535, 255);
    Label1 = MakeLabel(this, "Label1", QStringLiteral("Boards that still have moves left:"));
    SetTwipsGeometry(Label1, 120, 3600, 2415, 255);

    // Start, the list, Instructions, then into the holes from the apex down.
    setTabOrder(cmdStart, lstFinal);
    setTabOrder(lstFinal, cmdInstructions);
    setTabOrder(cmdInstructions, optTriangle[15]);
    for (int hole = 15; hole > 1; --hole) setTabOrder(optTriangle[hole], optTriangle[hole - 1]);
    KeepTabOnChosenHole();

    for (int hole = 1; hole <= 15; ++hole)
        connect(optTriangle[hole], &QRadioButton::toggled, this, &frmMain::KeepTabOnChosenHole);
    connect(cmdStart, &QPushButton::clicked, this, &frmMain::StartClicked);
    connect(cmdInstructions, &QPushButton::clicked, this, &frmMain::InstructionsClicked);
    connect(lstFinal, &FinalList::DoubleClicked, this, &frmMain::CopySelectedLine);

    setWindowTitle(QStringLiteral("Pegmoor"));
    MakeFixedWindow(this, 9165, 7890);
    FitFont(this);
    lstFinal->FitFontToLongestLine(font());
    if (const QScreen* where = screen()) CentreOn(this, where->availableGeometry());
    cmdStart->setFocus();
}

frmMain::~frmMain()
{
    delete Frame1;
}

void frmMain::StartClicked()
{
    // The click arrived through the event loop of a running search: it starts over.
    if (searching_) {
        restartRequested_ = true;
        return;
    }
    searching_ = true;
    restartRequested_ = false;
    stepsSinceClock_ = 0;
    sinceServed_.start();
    StartSearch(*this);
    searching_ = false;
    ShowCounts();
}

void frmMain::InstructionsClicked()
{
    // A closed window may still wait for its deletion; the next one is built afresh.
    if (instructions_ && instructions_->isHidden()) delete instructions_;
    if (!instructions_) {
        instructions_ = new frmInstructions(this);
        // Its frame will be like this window's own.
        CentreOn(instructions_, frameGeometry(), FrameMargins(this));
    }
    instructions_->setWindowState(instructions_->windowState() & ~Qt::WindowMinimized);
    instructions_->show();
    instructions_->raise();
    instructions_->activateWindow();
}

void frmMain::KeepTabOnChosenHole()
{
    // As with any group of option buttons on the desktop, Tab stops at the
    // chosen one only; the arrow keys move between them. Qt moves the stop to
    // a button when it takes the focus, which leaves it on hole 15 until then.
    for (int hole = 1; hole <= 15; ++hole)
        optTriangle[hole]->setFocusPolicy(optTriangle[hole]->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

void frmMain::CopySelectedLine()
{
    // With nothing selected there is nothing to copy, and the clipboard keeps what it had.
    if (const auto line = lstFinal->SelectedLine()) QGuiApplication::clipboard()->setText(*line);
}

void frmMain::ShowCounts()
{
    cntFinal->setText(QString::number(finalCount_));
    cntBoards->setText(QString::number(boardCount_));
}

void frmMain::closeEvent(QCloseEvent* event)
{
    stopRequested_ = true;
    if (instructions_) instructions_->close();
    event->accept();
    QCoreApplication::quit();
}

int frmMain::EmptyHole()
{
    for (int hole = 1; hole <= 15; ++hole)
        if (optTriangle[hole]->isChecked()) return hole;
    return 0;
}

void frmMain::ClearFinal()
{
    lstFinal->clear();
}

void frmMain::AddFinalLine(std::string_view line)
{
    lstFinal->AddLine(QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size())));
}

void frmMain::ShowFinalCount(int count)
{
    finalCount_ = count;
}

void frmMain::ShowBoardCount(int upperIndex)
{
    boardCount_ = upperIndex;
}

SearchRequest frmMain::ServeEvents()
{
    const bool lookAtClock = frameInterval_.count() == 0 || ++stepsSinceClock_ >= StepsPerClockLook;
    if (lookAtClock) {
        stepsSinceClock_ = 0;
        if (std::chrono::nanoseconds(sinceServed_.nsecsElapsed()) >= frameInterval_) {
            ShowCounts();
            QCoreApplication::processEvents();
            sinceServed_.restart();
        }
    }
    if (stopRequested_) return SearchRequest::Stop;
    if (std::exchange(restartRequested_, false)) return SearchRequest::Restart;
    return SearchRequest::Continue;
}

} // namespace pegmoor
