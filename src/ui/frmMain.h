#pragma once

#include "SearchView.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <array>
#include <chrono>
#include <memory>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace pegmoor {

class CaptionedFrameStyle;
class FinalList;
class SmallIndicatorStyle;
class frmInstructions;

// The main window: choose the hole that starts empty, start the search, watch
// the counters and read, or copy, the finished boards.
class frmMain : public QWidget, private SearchView {
    Q_OBJECT

public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // How long the search may run between two turns of the event loop.
    void SetFrameInterval(std::chrono::nanoseconds interval) { frameInterval_ = interval; }
    bool Searching() const { return searching_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void StartClicked();
    void InstructionsClicked();
    void CopySelectedLine();
    void KeepTabOnChosenHole();
    void ShowCounts();

    // What the search asks of the window.
    int EmptyHole() override;
    void ClearFinal() override;
    void AddFinalLine(std::string_view line) override;
    void ShowFinalCount(int count) override;
    void ShowBoardCount(int upperIndex) override;
    SearchRequest ServeEvents() override;

    // Styles of the frame and its buttons; the destructor removes those controls first.
    std::unique_ptr<CaptionedFrameStyle> frameStyle_;
    std::unique_ptr<SmallIndicatorStyle> holeStyle_;

    QGroupBox* Frame1;
    std::array<QRadioButton*, 16> optTriangle{}; // index 0 unused: a button's index is its hole
    QPushButton* cmdInstructions;
    QPushButton* cmdStart;
    FinalList* lstFinal;
    QLabel* Label3;
    QLabel* cntFinal;
    QLabel* cntBoards;
    QLabel* Label2;
    QLabel* Label1;
    QPointer<frmInstructions> instructions_;

    bool searching_ = false;
    bool restartRequested_ = false;
    bool stopRequested_ = false;
    int finalCount_ = 0;
    int boardCount_ = 0;
    std::chrono::nanoseconds frameInterval_ = std::chrono::milliseconds(16);
    QElapsedTimer sinceServed_;
    int stepsSinceClock_ = 0;
};

} // namespace pegmoor
