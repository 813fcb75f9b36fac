#pragma once

#include "Advice.h"
#include "Game.h"

#include <QPixmap>
#include <QWidget>

#include <optional>
#include <vector>

namespace pegmoor::play {

// Paints a game and turns clicks and keys into jumps; it changes nothing
// itself. A peg is picked first (its landings are marked), then a landing.
class BoardView : public QWidget {
    Q_OBJECT

public:
    explicit BoardView(QWidget* parent = nullptr);

    // The game to show, owned by the caller; repainted on Refresh.
    void SetGame(const Game* game);
    void Refresh();
    // Picking the hole that starts empty, on a full board of `rows` rows.
    void SetChoosing(bool choosing, int rows);
    bool Choosing() const { return choosing_; }
    void SetAdvice(std::vector<JumpAdvice> advice);
    void SetNumbers(bool shown);
    // While a solution is shown, Left and Right step through it.
    void SetStepping(bool stepping) { stepping_ = stepping; }
    // The solution's jump just made (outlined) and its next one (a bold arrow).
    void SetSteps(std::optional<Jump> made, std::optional<Jump> next);

    int Rows() const;
    int Holes() const;
    int FocusHole() const { return focus_; }
    int Picked() const { return picked_; }
    void Pick(int hole);
    void DropPick();
    bool HasPeg(int hole) const;
    // Where hole `hole` is drawn, in widget coordinates.
    QRectF HoleRect(int hole) const;
    // "hole 7, peg", and ", picked" or ", landing" where that is so.
    QString HoleName(int hole) const;
    int HoleAt(QPointF point) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The colour of a verdict's arrow on a board of this palette.
    static QColor VerdictColour(Verdict verdict, const QPalette& palette);

signals:
    void JumpChosen(int from, int to);
    void EmptyHoleChosen(int hole);
    // A hole that was clicked with nothing to do: an empty one, or a peg that cannot jump.
    void NoJumpFrom(int hole);
    void Step(int by);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QPointF Centre(int hole) const;
    double Unit() const;
    void Activate(int hole);
    void MoveFocus(int key);
    void SetFocusHole(int hole);
    bool IsLanding(int hole) const;
    void PaintAdvice(QPainter& painter) const;
    void PaintSteps(QPainter& painter) const;
    void PaintArrow(QPainter& painter, const Jump& jump, const QPen& pen, bool filledHead) const;
    // A peg drawn once for the current size, palette and pixel density.
    const QPixmap& PegImage(double radius, qreal ratio);

    const Game* game_ = nullptr;
    bool choosing_ = false;
    int choosingRows_ = 5;
    int picked_ = 0;
    int focus_ = 1;
    int pressed_ = 0;
    bool numbers_ = false;
    bool stepping_ = false;
    std::vector<JumpAdvice> advice_;
    std::optional<Jump> stepMade_;
    std::optional<Jump> stepNext_;
    std::optional<QPointF> dragAt_; // where the picked peg is being dragged
    QPixmap peg_;
    QColor pegColour_;
};

} // namespace pegmoor::play
