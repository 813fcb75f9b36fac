#include "PlayWindow.h"

#include "BoardView.h"
#include "Geometry.h"
#include "Open.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFutureWatcher>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPromise>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace pegmoor::play {

namespace {

QString JumpText(const Jump& jump)
{
    std::string text;
    AppendMove(text, jump);
    return QString::fromStdString(text);
}

QString Describe(const ProgressReport& report)
{
    QString text = QObject::tr("Working out %1: depth %2, %3 positions")
                       .arg(QString::fromUtf8(report.Task.data(), static_cast<qsizetype>(report.Task.size())))
                       .arg(report.Depth)
                       .arg(QLocale().toString(static_cast<qulonglong>(report.Positions)));
    return text + QStringLiteral("…");
}

QString VerdictText(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Keeps: return QObject::tr("yes");
    case Verdict::Loses: return QObject::tr("no");
    case Verdict::NotKnown: break;
    }
    return QObject::tr("not known");
}

constexpr int AnimationStep = 700; // milliseconds between the jumps of a played solution

} // namespace

PlayWindow::PlayWindow(QWidget* parent) : QMainWindow(parent), game_(Game::Opening(5, 1))
{
    board_ = new BoardView(this);
    animation_ = new QTimer(this);
    animation_->setInterval(AnimationStep);
    BuildActions();
    BuildPanel();

    connect(board_, &BoardView::JumpChosen, this, &PlayWindow::PlayJump);
    connect(board_, &BoardView::EmptyHoleChosen, this, &PlayWindow::StartGame);
    connect(board_, &BoardView::Step, this, &PlayWindow::Step);
    connect(animation_, &QTimer::timeout, this, [this] { Step(1); });

    setWindowTitle(tr("Pegmoor Play"));
    setWindowIcon(QIcon(QStringLiteral(":/pegmoor-play.png")));
    QSettings settings;
    numbers_->setChecked(settings.value(QStringLiteral("numbers"), false).toBool());
    live_->setChecked(settings.value(QStringLiteral("liveHints"), false).toBool());
    board_->SetNumbers(numbers_->isChecked());
    if (!restoreGeometry(settings.value(QStringLiteral("geometry")).toByteArray())) resize(980, 620);
    SetRows(std::clamp(settings.value(QStringLiteral("rows"), 5).toInt(), FewestRows, MostRows));
    board_->setFocus();
}

PlayWindow::~PlayWindow() { CancelWork(); }

void PlayWindow::BuildActions()
{
    QMenu* gameMenu = menuBar()->addMenu(tr("&Game"));
    QToolBar* tools = addToolBar(tr("Game"));
    tools->setObjectName(QStringLiteral("gameTools"));
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const auto Add = [&](QMenu* menu, const QString& text, QKeySequence key, auto slot, bool onBar = false) {
        QAction* action = menu->addAction(text);
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, slot);
        if (onBar) tools->addAction(action);
        return action;
    };
    Add(gameMenu, tr("&New Game"), QKeySequence::New, &PlayWindow::NewGame, true);
    restart_ = Add(gameMenu, tr("&Restart"), QKeySequence(Qt::Key_F5), &PlayWindow::Restart, true);
    gameMenu->addSeparator();
    undo_ = Add(gameMenu, tr("&Undo"), QKeySequence::Undo, &PlayWindow::Undo, true);
    redo_ = Add(gameMenu, tr("Re&do"), QKeySequence::Redo, &PlayWindow::Redo, true);
    redo_->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    gameMenu->addSeparator();
    hint_ = Add(gameMenu, tr("&Hint"), QKeySequence(Qt::Key_H), &PlayWindow::AskHint, true);
    live_ = gameMenu->addAction(tr("&Live Hints"));
    live_->setCheckable(true);
    live_->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_H));
    connect(live_, &QAction::toggled, this, [this](bool on) {
        QSettings().setValue(QStringLiteral("liveHints"), on);
        if (on) AskHint();
    });
    tools->addAction(live_);
    Add(gameMenu, tr("&Solve from Here"), QKeySequence(Qt::Key_S), [this] { AskSolution(false); }, true);
    fewest_ = Add(gameMenu, tr("&Fewest Moves from Here"), QKeySequence(Qt::Key_F), [this] { AskSolution(true); }, true);
    gameMenu->addSeparator();
    Add(gameMenu, tr("&Copy Game"), QKeySequence::Copy, &PlayWindow::Copy);
    Add(gameMenu, tr("&Paste Position"), QKeySequence::Paste, &PlayWindow::Paste);
    gameMenu->addSeparator();
    Add(gameMenu, tr("&Quit"), QKeySequence::Quit, &QWidget::close);

    QMenu* boardMenu = menuBar()->addMenu(tr("&Board"));
    sizes_ = new QActionGroup(this);
    for (int rows = FewestRows; rows <= MostRows; ++rows) {
        QAction* size = boardMenu->addAction(tr("%1 Rows (%2 Holes)").arg(rows).arg(shape::Holes(rows)));
        size->setCheckable(true);
        size->setData(rows);
        sizes_->addAction(size);
        connect(size, &QAction::triggered, this, [this, rows] { SetRows(rows); });
    }
    boardMenu->addSeparator();
    numbers_ = boardMenu->addAction(tr("Hole &Numbers"));
    numbers_->setCheckable(true);
    numbers_->setShortcut(QKeySequence(Qt::Key_N));
    connect(numbers_, &QAction::toggled, this, [this](bool on) {
        board_->SetNumbers(on);
        QSettings().setValue(QStringLiteral("numbers"), on);
    });
}

void PlayWindow::BuildPanel()
{
    auto* panel = new QWidget;
    auto* column = new QVBoxLayout(panel);

    auto* hintBox = new QGroupBox(tr("Hint: can one peg still be left?"));
    auto* hintLayout = new QVBoxLayout(hintBox);
    hints_ = new QTreeWidget;
    hints_->setRootIsDecorated(false);
    hints_->setHeaderLabels({tr("Jump"), tr("One peg"), tr("Fewest"), tr("Games"), tr("One-peg games")});
    hints_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    hints_->setFocusPolicy(Qt::NoFocus);
    hintState_ = new QLabel(tr("Press H for a hint."));
    hintState_->setWordWrap(true);
    hintLayout->addWidget(hints_);
    hintLayout->addWidget(hintState_);

    auto* solutionBox = new QGroupBox(tr("Solution from here"));
    auto* solutionLayout = new QVBoxLayout(solutionBox);
    auto* finishRow = new QHBoxLayout;
    auto* finishLabel = new QLabel(tr("Last peg in:"));
    finish_ = new QComboBox;
    finish_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    finish_->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    finishLabel->setBuddy(finish_);
    finishRow->addWidget(finishLabel);
    finishRow->addWidget(finish_);
    finishRow->addStretch(1);
    auto* asks = new QHBoxLayout;
    auto* solve = new QPushButton(tr("Solve"));
    auto* fewest = new QPushButton(tr("Fewest Moves"));
    asks->addWidget(solve);
    asks->addWidget(fewest);
    auto* steps = new QHBoxLayout;
    back_ = new QPushButton(tr("◀ Back"));
    forward_ = new QPushButton(tr("Forward ▶"));
    animate_ = new QPushButton(tr("Play"));
    for (QPushButton* button : {back_, forward_, animate_}) {
        button->setEnabled(false);
        steps->addWidget(button);
    }
    solutionState_ = new QLabel;
    solutionState_->setWordWrap(true);
    solutionState_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    solutionLayout->addLayout(finishRow);
    solutionLayout->addLayout(asks);
    solutionLayout->addLayout(steps);
    solutionLayout->addWidget(solutionState_);
    for (QPushButton* button : {solve, fewest, back_, forward_, animate_}) button->setFocusPolicy(Qt::TabFocus);

    connect(solve, &QPushButton::clicked, this, [this] { AskSolution(false); });
    connect(fewest, &QPushButton::clicked, this, [this] { AskSolution(true); });
    connect(fewest_, &QAction::changed, fewest, [this, fewest] { fewest->setEnabled(fewest_->isEnabled()); });
    connect(back_, &QPushButton::clicked, this, [this] { Step(-1); });
    connect(forward_, &QPushButton::clicked, this, [this] { Step(1); });
    connect(animate_, &QPushButton::clicked, this, &PlayWindow::ToggleAnimation);

    column->addWidget(hintBox, 1);
    column->addWidget(solutionBox);

    auto* split = new QSplitter;
    split->addWidget(board_);
    split->addWidget(panel);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setChildrenCollapsible(false);
    setCentralWidget(split);

    message_ = new QLabel;
    status_ = new QLabel;
    statusBar()->addWidget(message_, 1);
    statusBar()->addPermanentWidget(status_);
}

bool PlayWindow::Busy() const
{
    return std::any_of(work_.begin(), work_.end(), [](const QFuture<void>& work) { return !work.isFinished(); });
}

void PlayWindow::CancelWork()
{
    for (QFuture<void>& work : work_) work.cancel();
}

bool PlayWindow::StopWork(int ms)
{
    CancelWork();
    QDeadlineTimer deadline(ms);
    while (Busy() && !deadline.hasExpired()) QThread::msleep(5);
    return !Busy();
}

// Runs `work(watch)` on a worker thread for the position on the board now,
// and hands its answer to `take` if that position is still on the board.
template <typename Answer, typename Work, typename Take>
void PlayWindow::Launch(Work work, Take take)
{
    work_.erase(std::remove_if(work_.begin(), work_.end(), [](const QFuture<void>& w) { return w.isFinished(); }),
                work_.end());
    const int rows = game_.Rows();
    const std::uint64_t position = game_.Position();
    auto* watcher = new QFutureWatcher<Answer>(this);
    connect(watcher, &QFutureWatcher<Answer>::progressTextChanged, this, &PlayWindow::ShowProgress);
    connect(watcher, &QFutureWatcher<Answer>::finished, this, [this, watcher, rows, position, take] {
        watcher->deleteLater();
        if (watcher->isCanceled() || watcher->future().resultCount() == 0) return;
        if (choosing_ || game_.Rows() != rows || game_.Position() != position) return; // a move on since
        take(watcher->result());
    });
    QFuture<Answer> future = QtConcurrent::run([work, rows, position](QPromise<Answer>& promise) {
        Watch watch([&promise] { return promise.isCanceled(); },
                    [&promise](const ProgressReport& report) { promise.setProgressValueAndText(0, Describe(report)); });
        try {
            promise.addResult(work(rows, position, watch));
        } catch (const Cancelled&) {
        }
    });
    watcher->setFuture(future);
    work_.push_back(QFuture<void>(future));
}

void PlayWindow::ShowProgress(const QString& text) { message_->setText(text); }

void PlayWindow::Say(const QString& text) { message_->setText(text); }

QString PlayWindow::StatusText() const { return status_->text(); }

QStringList PlayWindow::HintRows() const
{
    QStringList rows;
    for (int i = 0; i < hints_->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < hints_->columnCount(); ++c) cells << hints_->topLevelItem(i)->text(c);
        rows << cells.join(QLatin1Char('\t'));
    }
    return rows;
}

void PlayWindow::SetRows(int rows)
{
    rows_ = rows;
    QSettings().setValue(QStringLiteral("rows"), rows);
    for (QAction* size : sizes_->actions()) size->setChecked(size->data().toInt() == rows);
    NewGame();
}

void PlayWindow::NewGame()
{
    choosing_ = true;
    DropSolution();
    board_->SetChoosing(true, rows_);
    Say(tr("Click the hole that starts empty (or move to it with the arrow keys and press Space)."));
    Changed();
}

void PlayWindow::StartGame(int emptyHole)
{
    choosing_ = false;
    game_ = Game::Opening(rows_, emptyHole);
    board_->SetChoosing(false, rows_);
    board_->SetGame(&game_);
    Say(tr("Hole %1 starts empty. Click a peg, then where it lands.").arg(emptyHole));
    Changed();
}

bool PlayWindow::OpenText(const QString& text, bool onlyRows, QString* why)
{
    const std::string utf8 = text.toStdString();
    Opened opened = play::OpenText(utf8, rows_, onlyRows);
    if (!opened.Played) {
        const QString error = QString::fromStdString(opened.Error);
        if (why != nullptr) *why = error;
        Say(tr("Not opened: %1.").arg(error));
        return false;
    }
    const bool resized = opened.Played->Rows() != rows_;
    rows_ = opened.Played->Rows();
    QSettings().setValue(QStringLiteral("rows"), rows_);
    for (QAction* size : sizes_->actions()) size->setChecked(size->data().toInt() == rows_);
    choosing_ = false;
    DropSolution();
    game_ = std::move(*opened.Played);
    board_->SetChoosing(false, rows_);
    board_->SetGame(&game_);
    Say(resized ? tr("Opened on the board of %1 rows, where it fits.").arg(rows_) : tr("Opened."));
    Changed();
    return true;
}

void PlayWindow::Restart()
{
    if (choosing_) return;
    game_.Restart();
    Changed();
}

void PlayWindow::Undo()
{
    if (choosing_ || !game_.CanUndo()) return;
    game_.Undo();
    Changed();
}

void PlayWindow::Redo()
{
    if (choosing_ || !game_.CanRedo()) return;
    game_.Redo();
    Changed();
}

void PlayWindow::PlayJump(int from, int to)
{
    const Jump* jump = game_.Find(from, to);
    if (jump == nullptr || !game_.Play(*jump)) return;
    // The same peg may jump on within the same move.
    if (!game_.LegalFrom(to).empty()) board_->Pick(to);
    Changed();
}

void PlayWindow::Copy()
{
    if (choosing_) {
        Say(tr("Nothing to copy: pick the hole that starts empty first."));
        return;
    }
    const QString text = QString::fromStdString(game_.Text());
    QApplication::clipboard()->setText(text);
    Say(tr("Copied %1").arg(text));
}

void PlayWindow::Paste() { OpenText(QApplication::clipboard()->text()); }

// Everything that follows from a new position: work and advice for the old
// one are gone, and live hints ask again.
void PlayWindow::Changed()
{
    CancelWork();
    board_->SetAdvice({});
    hints_->clear();
    hintState_->setText(tr("Press H for a hint."));
    ShowState();
    if (live_->isChecked() && !choosing_ && !game_.Over()) AskHint();
}

// The board, the actions, the status and the solution's controls, as the game stands.
void PlayWindow::ShowState()
{
    if (solution_) {
        // The solution stays while the game follows it from where it was found.
        const auto made = game_.Made();
        bool follows = !choosing_ && made.size() >= solutionBase_ && made.size() - solutionBase_ <= solution_->size();
        for (std::size_t i = solutionBase_; follows && i < made.size(); ++i)
            follows = made[i].From == (*solution_)[i - solutionBase_].From && made[i].To == (*solution_)[i - solutionBase_].To;
        if (!follows) DropSolution();
    }
    board_->Refresh();
    undo_->setEnabled(!choosing_ && game_.CanUndo());
    redo_->setEnabled(!choosing_ && game_.CanRedo());
    restart_->setEnabled(!choosing_ && game_.CanUndo());
    hint_->setEnabled(!choosing_);
    fewest_->setEnabled(!choosing_ && FewestKnown(rows_));
    UpdateFinishChoices();
    if (choosing_) {
        status_->setText(tr("New game on %1 holes").arg(shape::Holes(rows_)));
    } else {
        status_->setText(QString::fromStdString(game_.Status()));
        if (game_.Over()) Say(game_.Pegs() == 1 ? tr("Well played!") : tr("No jump is left. Undo, or start a new game."));
    }
    if (solution_) {
        const std::size_t at = game_.JumpsMade() - solutionBase_;
        solutionState_->setText(tr("Jump %1 of %2.").arg(at).arg(solution_->size()));
        back_->setEnabled(at > 0);
        forward_->setEnabled(at < solution_->size());
        animate_->setEnabled(at < solution_->size() || animation_->isActive());
        if (at == solution_->size()) animation_->stop();
    }
    animate_->setText(animation_->isActive() ? tr("Stop") : tr("Play"));
    board_->SetStepping(solution_.has_value());
}

void PlayWindow::UpdateFinishChoices()
{
    const int holes = shape::Holes(rows_);
    if (finish_->count() == holes + 1) return;
    finish_->clear();
    finish_->addItem(tr("any hole"), 0);
    for (int hole = 1; hole <= holes; ++hole) finish_->addItem(tr("hole %1").arg(hole), hole);
}

void PlayWindow::AskHint()
{
    if (choosing_) return;
    if (game_.Over()) {
        hintState_->setText(tr("No jump is left."));
        return;
    }
    hintState_->setText(rows_ <= 7 ? tr("Working out every game from here…")
                                   : tr("Searching for a one-peg finish after each jump (a few seconds at most)…"));
    Launch<std::vector<JumpAdvice>>(
        [](int rows, std::uint64_t position, Watch& watch) { return AdviseJumps(rows, position, watch); },
        [this](std::vector<JumpAdvice> advice) { ShowAdvice(std::move(advice)); });
}

void PlayWindow::ShowAdvice(std::vector<JumpAdvice> advice)
{
    hints_->clear();
    int keeps = 0;
    bool unknown = false;
    for (const JumpAdvice& one : advice) {
        QStringList cells{JumpText(one.Made), VerdictText(one.Keeps)};
        if (one.Counted)
            cells << QString::number(one.Fewest) << QString::fromStdString(ToDecimal(one.Games))
                  << QString::fromStdString(ToDecimal(one.OnePegGames));
        hints_->addTopLevelItem(new QTreeWidgetItem(cells));
        keeps += one.Keeps == Verdict::Keeps ? 1 : 0;
        unknown = unknown || one.Keeps == Verdict::NotKnown;
    }
    for (int c = 2; c < hints_->columnCount(); ++c) hints_->setColumnHidden(c, advice.empty() || !advice.front().Counted);
    QString state = keeps == 0   ? tr("No jump leaves one peg in the end.")
                    : keeps == 1 ? tr("1 jump can still end with one peg (green).")
                                 : tr("%1 jumps can still end with one peg (green).").arg(keeps);
    if (unknown) state += QLatin1Char(' ') + tr("The search ran out of time on the grey ones.");
    hintState_->setText(state);
    Say({});
    board_->SetAdvice(std::move(advice));
}

void PlayWindow::AskSolution(bool fewest)
{
    if (choosing_) return;
    if (fewest && !FewestKnown(rows_)) return;
    const int finishHole = finish_->currentData().toInt();
    const std::optional<int> finish = finishHole == 0 ? std::nullopt : std::optional<int>(finishHole);
    solutionState_->setText(fewest ? tr("Looking for the fewest moves…") : tr("Looking for a solution…"));
    Launch<LineFound>(
        [finish, fewest](int rows, std::uint64_t position, Watch& watch) {
            return SolveFrom(rows, position, finish, fewest, watch);
        },
        [this](const LineFound& found) { ShowSolution(found); });
}

void PlayWindow::ShowSolution(const LineFound& found)
{
    Say({});
    if (found.What != LineFound::Kind::Found) {
        DropSolution();
        solutionState_->setText(QString::fromStdString(found.Why));
        return;
    }
    solution_ = found.Jumps;
    solutionBase_ = game_.JumpsMade();
    ShowState();
    const auto count = [](std::size_t n, const QString& one, const QString& many) {
        return n == 1 ? one : many.arg(n);
    };
    solutionState_->setText(tr("%1 in %2. Step with ◀ and ▶ (or the Left and Right keys), or Play.")
                                .arg(count(found.Jumps.size(), tr("1 jump"), tr("%1 jumps")),
                                     count(static_cast<std::size_t>(found.Moves), tr("1 move"), tr("%1 moves"))));
}

void PlayWindow::DropSolution()
{
    solution_.reset();
    animation_->stop();
    back_->setEnabled(false);
    forward_->setEnabled(false);
    animate_->setEnabled(false);
    board_->SetStepping(false);
}

void PlayWindow::Step(int by)
{
    if (!solution_) return;
    const std::size_t at = game_.JumpsMade() - solutionBase_;
    if (by < 0 && at > 0) game_.Undo();
    else if (by > 0 && at < solution_->size()) game_.Play((*solution_)[at]);
    else return;
    board_->DropPick();
    Changed();
}

void PlayWindow::ToggleAnimation()
{
    if (animation_->isActive()) animation_->stop();
    else if (solution_) animation_->start();
    ShowState();
}

void PlayWindow::closeEvent(QCloseEvent* event)
{
    CancelWork();
    animation_->stop();
    QSettings().setValue(QStringLiteral("geometry"), saveGeometry());
    event->accept();
}

} // namespace pegmoor::play
