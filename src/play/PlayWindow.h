#pragma once

#include "Advice.h"
#include "Game.h"

#include <QFuture>
#include <QMainWindow>

#include <optional>
#include <vector>

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace pegmoor::play {

class BoardView;

// Pegmoor Play: one game on a triangle of 4 to 10 rows, with undo, hints and
// solutions. The engines run on worker threads; what they answer for a
// position no longer on the board is dropped.
class PlayWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit PlayWindow(QWidget* parent = nullptr);
    ~PlayWindow() override;

    // Opens a text as Ctrl+V does; false, with the game untouched and the
    // reason in `why`, when it is not a position.
    bool OpenText(const QString& text, bool onlyRows = false, QString* why = nullptr);
    void SetRows(int rows);
    // Whether hints or solutions are still being worked out.
    bool Busy() const;
    // Asks the work under way to stop; true when it has stopped within `ms` milliseconds.
    bool StopWork(int ms);

    const Game& CurrentGame() const { return game_; }
    // Whether a solution is on the board, to be stepped through.
    bool HasSolution() const { return solution_.has_value(); }
    BoardView* Board() const { return board_; }
    QString StatusText() const;
    // The rows of the hint table as shown, one line each.
    QStringList HintRows() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildActions();
    void BuildPanel();
    void NewGame();
    void StartGame(int emptyHole);
    void Restart();
    void Undo();
    void Redo();
    void Copy();
    void Paste();
    void PlayJump(int from, int to);
    void AskHint();
    void AskSolution(bool fewest);
    void Step(int by);
    void ToggleAnimation();
    void Changed();
    void ShowState();
    void ShowAdvice(std::vector<JumpAdvice> advice);
    void ShowSolution(const LineFound& found);
    void DropSolution();
    void ShowProgress(const QString& text);
    void UpdateFinishChoices();
    void Say(const QString& text);
    template <typename Answer, typename Work, typename Take>
    void Launch(Work work, Take take);
    void CancelWork();

    Game game_;
    bool choosing_ = false;
    int rows_ = 5;
    BoardView* board_ = nullptr;
    QTreeWidget* hints_ = nullptr;
    QLabel* hintState_ = nullptr;
    QComboBox* finish_ = nullptr;
    QLabel* solutionState_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* forward_ = nullptr;
    QPushButton* animate_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* message_ = nullptr;
    QTimer* animation_ = nullptr;

    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
    QAction* restart_ = nullptr;
    QAction* hint_ = nullptr;
    QAction* live_ = nullptr;
    QAction* fewest_ = nullptr;
    QAction* numbers_ = nullptr;
    QActionGroup* sizes_ = nullptr;

    std::vector<QFuture<void>> work_; // on worker threads, perhaps no longer wanted
    std::optional<std::vector<Jump>> solution_; // from solutionBase_ jumps into the game
    std::size_t solutionBase_ = 0;
};

} // namespace pegmoor::play
