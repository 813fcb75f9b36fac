#include "BoardView.h"

#include "BoardAccessible.h"
#include "Geometry.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace pegmoor::play {

namespace {

constexpr double RowHeight = 0.8660254037844386; // the rows of a triangle of unit sides
// The board's edge runs Edge hole spacings outside the outer holes; its
// corners then lie 2 Edge out along the bisectors, with a little room beyond.
constexpr double Edge = 0.5;
constexpr double Room = 0.08;
constexpr double Side = 2 * Edge * RowHeight + Room; // left and right of the outer holes
constexpr double Top = 2 * Edge + Room;              // above the apex hole
constexpr double Bottom = Edge + Room;               // below the bottom row
constexpr double HoleRadius = 0.34;
constexpr double PegRadius = 0.30;

QColor Mixed(const QColor& a, const QColor& b, double share)
{
    return QColor::fromRgbF(static_cast<float>(a.redF() * (1 - share) + b.redF() * share),
                            static_cast<float>(a.greenF() * (1 - share) + b.greenF() * share),
                            static_cast<float>(a.blueF() * (1 - share) + b.blueF() * share));
}

// The board's face: the palette's button colour.
QColor BoardFace(const QPalette& palette) { return palette.color(QPalette::Button); }

// Contrast as the accessibility guidelines measure it, from 1 to 21.
double Contrast(const QColor& a, const QColor& b)
{
    const auto Luminance = [](const QColor& c) {
        const auto Linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * Linear(c.redF()) + 0.7152 * Linear(c.greenF()) + 0.0722 * Linear(c.blueF());
    };
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// `colour`, taken towards black or white (whichever the face stands further
// from) until it stands out from `face` by 3:1 with a little to spare.
QColor Readable(const QColor& colour, const QColor& face)
{
    const QColor end = Contrast(Qt::black, face) >= Contrast(Qt::white, face) ? QColor(Qt::black) : QColor(Qt::white);
    QColor readable = colour;
    for (int step = 1; step <= 10 && Contrast(readable, face) < 3.2; ++step) readable = Mixed(colour, end, step / 10.0);
    return readable;
}

} // namespace

// Green and red that stand out from the board's face by 3:1 or more, darker
// on a light board and lighter on a dark one; the arrows' shapes tell them
// apart as well, for those who do not see the colours.
QColor BoardView::VerdictColour(Verdict verdict, const QPalette& palette)
{
    const QColor face = BoardFace(palette);
    const bool light = face.lightnessF() >= 0.5;
    switch (verdict) {
    case Verdict::Keeps: return Readable(light ? QColor(0x17, 0x6f, 0x30) : QColor(0x5c, 0xe0, 0x8a), face);
    case Verdict::Loses: return Readable(light ? QColor(0xb4, 0x23, 0x18) : QColor(0xff, 0x8a, 0x80), face);
    case Verdict::NotKnown: break;
    }
    return Readable(Mixed(face, palette.color(QPalette::ButtonText), 0.75), face);
}

namespace {

} // namespace

BoardView::BoardView(QWidget* parent) : QWidget(parent)
{
    // First: naming the widget already makes Qt look up, and keep, its accessible interface.
    InstallBoardAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAccessibleName(tr("Board"));
}

void BoardView::SetGame(const Game* game)
{
    game_ = game;
    picked_ = 0;
    focus_ = std::clamp(focus_, 1, Holes());
    advice_.clear();
    update();
}

void BoardView::Refresh()
{
    if (picked_ != 0 && !HasPeg(picked_)) picked_ = 0;
    focus_ = std::clamp(focus_, 1, Holes());
    update();
}

void BoardView::SetChoosing(bool choosing, int rows)
{
    choosing_ = choosing;
    choosingRows_ = rows;
    picked_ = 0;
    advice_.clear();
    focus_ = std::clamp(focus_, 1, Holes());
    update();
}

void BoardView::SetAdvice(std::vector<JumpAdvice> advice)
{
    advice_ = std::move(advice);
    update();
}

void BoardView::SetSteps(std::optional<Jump> made, std::optional<Jump> next)
{
    stepMade_ = made;
    stepNext_ = next;
    update();
}

void BoardView::SetNumbers(bool shown)
{
    numbers_ = shown;
    update();
}

int BoardView::Rows() const { return choosing_ || game_ == nullptr ? choosingRows_ : game_->Rows(); }
int BoardView::Holes() const { return shape::Holes(Rows()); }

bool BoardView::HasPeg(int hole) const { return choosing_ || (game_ != nullptr && game_->Peg(hole)); }

bool BoardView::IsLanding(int hole) const
{
    return !choosing_ && picked_ != 0 && game_ != nullptr && game_->Find(picked_, hole) != nullptr;
}

void BoardView::Pick(int hole)
{
    picked_ = hole;
    update();
}

void BoardView::DropPick()
{
    picked_ = 0;
    update();
}

double BoardView::Unit() const
{
    const double across = Rows() - 1 + 2 * Side;
    const double down = (Rows() - 1) * RowHeight + Top + Bottom;
    return std::min(width() / across, height() / down);
}

QPointF BoardView::Centre(int hole) const
{
    const int rows = Rows();
    const int row = shape::Row(rows, hole);
    const int column = shape::Column(rows, hole);
    const double unit = Unit();
    const double across = (rows - 1 + 2 * Side) * unit;
    const double down = ((rows - 1) * RowHeight + Top + Bottom) * unit;
    const QPointF origin((width() - across) / 2 + Side * unit, (height() - down) / 2 + Top * unit);
    return origin + QPointF((column - 1 + (row - 1) * 0.5) * unit, (rows - row) * RowHeight * unit);
}

QRectF BoardView::HoleRect(int hole) const
{
    const double r = HoleRadius * Unit();
    return QRectF(Centre(hole) - QPointF(r, r), QSizeF(2 * r, 2 * r));
}

int BoardView::HoleAt(QPointF point) const
{
    const double reach = 0.5 * Unit();
    for (int hole = 1; hole <= Holes(); ++hole) {
        const QPointF d = point - Centre(hole);
        if (d.x() * d.x() + d.y() * d.y() <= reach * reach) return hole;
    }
    return 0;
}

QString BoardView::HoleName(int hole) const
{
    QString name = tr("hole %1, %2").arg(hole).arg(HasPeg(hole) ? tr("peg") : tr("empty"));
    if (hole == picked_) name += tr(", picked");
    if (IsLanding(hole)) name += tr(", landing");
    return name;
}

QSize BoardView::sizeHint() const { return QSize(480, 420); }

// Holes a finger's width apart at the least, whatever the size.
QSize BoardView::minimumSizeHint() const
{
    constexpr double LeastUnit = 26;
    const double across = Rows() - 1 + 2 * Side;
    const double down = (Rows() - 1) * RowHeight + Top + Bottom;
    return QSize(static_cast<int>(std::max(6.0, across) * LeastUnit), static_cast<int>(std::max(5.4, down) * LeastUnit));
}

void BoardView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    const double unit = Unit();
    const int rows = Rows();

    // The wooden triangle: the palette's button face, an edge a shade towards the text.
    const double edge = Edge * unit;
    const QPointF apex = Centre(Holes()) + QPointF(0, -2 * edge);
    const QPointF left = Centre(1) + QPointF(-2 * edge * RowHeight, edge);
    const QPointF right = Centre(rows) + QPointF(2 * edge * RowHeight, edge);
    QPainterPath triangle;
    triangle.moveTo(apex);
    triangle.lineTo(right);
    triangle.lineTo(left);
    triangle.closeSubpath();
    painter.setPen(QPen(Mixed(pal.color(QPalette::Button), pal.color(QPalette::ButtonText), 0.35), std::max(1.0, unit * 0.03)));
    painter.setBrush(pal.color(QPalette::Button));
    painter.drawPath(triangle);

    const QColor holeFill = Mixed(pal.color(QPalette::Button), pal.color(QPalette::ButtonText), 0.55);
    const qreal ratio = painter.device()->devicePixelRatioF();
    for (int hole = 1; hole <= Holes(); ++hole) {
        const QPointF c = Centre(hole);
        painter.setPen(Qt::NoPen);
        painter.setBrush(holeFill);
        painter.drawEllipse(c, HoleRadius * unit * 0.75, HoleRadius * unit * 0.75);
        if (HasPeg(hole) && !(dragAt_ && hole == picked_)) {
            const QPixmap& image = PegImage(PegRadius * unit, ratio);
            const QSizeF size = image.deviceIndependentSize();
            painter.drawPixmap(QPointF(c.x() - size.width() / 2, c.y() - size.height() / 2), image);
        }
        if (hole == picked_) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(pal.color(QPalette::WindowText), std::max(2.0, unit * 0.07)));
            painter.drawEllipse(c, HoleRadius * unit * 1.12, HoleRadius * unit * 1.12);
        }
        if (IsLanding(hole)) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(pal.color(QPalette::WindowText), std::max(2.0, unit * 0.07), Qt::DashLine));
            painter.drawEllipse(c, HoleRadius * unit, HoleRadius * unit);
        }
    }
    PaintAdvice(painter);
    PaintSteps(painter);

    // The numbers last, each on a patch of its hole's colour, so that no arrow hides one.
    if (numbers_) {
        QFont font = painter.font();
        font.setPixelSize(std::max(8, static_cast<int>(unit * 0.26)));
        painter.setFont(font);
        const QFontMetricsF metrics(font);
        for (int hole = 1; hole <= Holes(); ++hole) {
            const bool peg = HasPeg(hole) && !(dragAt_ && hole == picked_);
            const QColor under = peg ? pal.color(QPalette::Highlight) : holeFill;
            const QString number = QString::number(hole);
            QRectF patch = metrics.boundingRect(number);
            patch.adjust(-metrics.averageCharWidth() * 0.3, 0, metrics.averageCharWidth() * 0.3, 0);
            patch.moveCenter(Centre(hole));
            painter.setPen(Qt::NoPen);
            painter.setBrush(under);
            painter.drawRoundedRect(patch, patch.height() * 0.3, patch.height() * 0.3);
            // On an empty hole, whichever of black and white stands out from it.
            const QColor onHole = holeFill.lightness() > 140 ? QColor(Qt::black) : QColor(Qt::white);
            painter.setPen(peg ? pal.color(QPalette::HighlightedText) : onHole);
            painter.drawText(HoleRect(hole), Qt::AlignCenter, number);
        }
    }

    if (dragAt_ && picked_ != 0) {
        const QPixmap& image = PegImage(PegRadius * unit, ratio);
        const QSizeF size = image.deviceIndependentSize();
        painter.drawPixmap(*dragAt_ - QPointF(size.width() / 2, size.height() / 2), image);
    }

    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        QPen ring(pal.color(QPalette::WindowText), std::max(1.5, unit * 0.035), Qt::DotLine);
        painter.setPen(ring);
        painter.drawEllipse(Centre(focus_), HoleRadius * unit * 1.32, HoleRadius * unit * 1.32);
    }
}

const QPixmap& BoardView::PegImage(double radius, qreal ratio)
{
    const QColor fill = palette().color(QPalette::Highlight);
    const int side = static_cast<int>(std::ceil((2 * radius + 2) * ratio));
    if (!peg_.isNull() && peg_.width() == side && peg_.devicePixelRatio() == ratio && pegColour_ == fill) return peg_;
    peg_ = QPixmap(side, side);
    peg_.setDevicePixelRatio(ratio);
    peg_.fill(Qt::transparent);
    pegColour_ = fill;
    QPainter painter(&peg_);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF c(side / ratio / 2, side / ratio / 2);
    QRadialGradient shine(c - QPointF(radius * 0.35, radius * 0.35), radius * 1.4);
    shine.setColorAt(0, fill.lighter(150));
    shine.setColorAt(1, fill.darker(125));
    painter.setBrush(shine);
    painter.setPen(QPen(fill.darker(170), std::max(1.0, radius * 0.07)));
    painter.drawEllipse(c, radius, radius);
    return peg_;
}

// An arrow along `jump`, from its peg to just short of the hole it lands in.
void BoardView::PaintArrow(QPainter& painter, const Jump& jump, const QPen& pen, bool filledHead) const
{
    const double unit = Unit();
    const QPointF from = Centre(jump.From);
    const QPointF to = Centre(jump.To);
    const QPointF along = (to - from) / std::hypot((to - from).x(), (to - from).y());
    const QPointF start = from + along * (PegRadius * unit * 0.6);
    const QPointF tip = to - along * (HoleRadius * unit * 0.55);
    const QPointF side(-along.y(), along.x());
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(start, tip - along * unit * 0.18);
    QPolygonF head;
    head << tip << tip - along * unit * 0.22 + side * unit * 0.12 << tip - along * unit * 0.22 - side * unit * 0.12;
    QPen edge = pen;
    edge.setStyle(Qt::SolidLine);
    edge.setJoinStyle(Qt::MiterJoin);
    painter.setPen(edge);
    painter.setBrush(filledHead ? QBrush(pen.color()) : QBrush(Qt::NoBrush));
    painter.drawPolygon(head);
}

// An arrow from each peg that can jump to where it lands: solid where one
// peg can still be left after the jump, dashed and crossed where it cannot,
// dotted while that is not known.
void BoardView::PaintAdvice(QPainter& painter) const
{
    const double unit = Unit();
    for (const JumpAdvice& one : advice_) {
        const QColor colour = VerdictColour(one.Keeps, palette());
        const Qt::PenStyle style = one.Keeps == Verdict::Keeps ? Qt::SolidLine : one.Keeps == Verdict::Loses ? Qt::DashLine : Qt::DotLine;
        QPen pen(colour, std::max(2.0, unit * 0.07), style, Qt::FlatCap);
        PaintArrow(painter, one.Made, pen, one.Keeps != Verdict::NotKnown);
        if (one.Keeps != Verdict::Loses) continue;
        // A cross over the shaft, a third of the way along.
        const QPointF from = Centre(one.Made.From);
        const QPointF to = Centre(one.Made.To);
        const QPointF mid = from + (to - from) * 0.3;
        const double arm = unit * 0.1;
        pen.setStyle(Qt::SolidLine);
        painter.setPen(pen);
        painter.drawLine(mid + QPointF(-arm, -arm), mid + QPointF(arm, arm));
        painter.drawLine(mid + QPointF(-arm, arm), mid + QPointF(arm, -arm));
    }
}

// The solution's jump just made, outlined, and its next one, bold.
void BoardView::PaintSteps(QPainter& painter) const
{
    const double unit = Unit();
    const QColor ink = palette().color(QPalette::WindowText);
    if (stepMade_) PaintArrow(painter, *stepMade_, QPen(ink, std::max(1.5, unit * 0.035), Qt::SolidLine, Qt::RoundCap), false);
    if (stepNext_) PaintArrow(painter, *stepNext_, QPen(ink, std::max(3.0, unit * 0.11), Qt::SolidLine, Qt::RoundCap), true);
}

void BoardView::Activate(int hole)
{
    if (hole == 0) return;
    if (choosing_) {
        emit EmptyHoleChosen(hole);
        return;
    }
    if (game_ == nullptr) return;
    if (picked_ != 0 && IsLanding(hole)) {
        const int from = picked_;
        picked_ = 0;
        emit JumpChosen(from, hole);
        return;
    }
    if (hole == picked_ || !HasPeg(hole) || game_->LegalFrom(hole).empty()) {
        // Nothing to do there, unless it was to put the picked peg down.
        const bool says = hole != picked_ && (picked_ == 0 || HasPeg(hole));
        DropPick();
        if (says) emit NoJumpFrom(hole);
        return;
    }
    Pick(hole);
}

void BoardView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    const int hole = HoleAt(event->position());
    pressed_ = hole;
    if (hole != 0) SetFocusHole(hole);
    Activate(hole);
}

// A picked peg follows the pointer while the button is held.
void BoardView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || picked_ == 0 || pressed_ != picked_) return QWidget::mouseMoveEvent(event);
    dragAt_ = event->position();
    update();
}

// A peg dragged to a landing jumps there as well.
void BoardView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    dragAt_.reset();
    update();
    const int hole = HoleAt(event->position());
    if (picked_ != 0 && pressed_ == picked_ && hole != pressed_ && IsLanding(hole)) Activate(hole);
    pressed_ = 0;
}

void BoardView::SetFocusHole(int hole)
{
    if (hole < 1 || hole > Holes()) return;
    focus_ = hole;
    update();
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(hole - 1);
        QAccessible::updateAccessibility(&event);
    }
}

// Left and right along a row; up to the hole above (to the right where
// there is one), down back to the hole below it.
void BoardView::MoveFocus(int key)
{
    const int rows = Rows();
    const int row = shape::Row(rows, focus_);
    const int column = shape::Column(rows, focus_);
    int to = 0;
    switch (key) {
    case Qt::Key_Left: to = shape::HoleAt(rows, row, column - 1); break;
    case Qt::Key_Right: to = shape::HoleAt(rows, row, column + 1); break;
    case Qt::Key_Up:
        to = shape::HoleAt(rows, row + 1, column);
        if (to == 0) to = shape::HoleAt(rows, row + 1, column - 1);
        break;
    case Qt::Key_Down:
        to = shape::HoleAt(rows, row - 1, column);
        if (to == 0) to = shape::HoleAt(rows, row - 1, column + 1);
        break;
    default: break;
    }
    if (to != 0) SetFocusHole(to);
}

void BoardView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (event->modifiers() & ~Qt::KeypadModifier) break;
        if (stepping_ && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
            emit Step(event->key() == Qt::Key_Left ? -1 : 1);
            return;
        }
        MoveFocus(event->key());
        return;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Activate(focus_);
        return;
    case Qt::Key_Escape:
        if (picked_ != 0) {
            DropPick();
            return;
        }
        break;
    default: break;
    }
    QWidget::keyPressEvent(event);
}

void BoardView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void BoardView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

} // namespace pegmoor::play
