#include "FormLayout.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QFontMetrics>
#include <QMargins>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace pegmoor {

namespace {

constexpr double TwipsPerInch = 1440.0;
constexpr double SmallestPointSize = 5.0;
constexpr double PointStep = 0.25;
// A font is narrowed, down to this stretch, before it is made smaller: a
// narrower letter stays more readable than a lower one.
constexpr int NarrowestStretch = 80;
constexpr int StretchStep = 5;

double DotsPerInch(const QWidget* widget)
{
    const QScreen* screen = widget->screen();
    return screen != nullptr ? screen->logicalDotsPerInch() : 96.0;
}

bool HeightFits(const QWidget* control)
{
    return control->fontMetrics().height() <= control->height();
}

// Whether a label's or button's text fits the size it was given.
bool TextFits(const QWidget* control)
{
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        if (label->wordWrap()) return label->heightForWidth(label->width()) <= label->height();
        return label->sizeHint().width() <= label->width() && HeightFits(label);
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->sizeHint().width() <= button->width() && HeightFits(button);
    if (const auto* frame = qobject_cast<const QGroupBox*>(control))
        return frame->minimumSizeHint().width() <= frame->width();
    return true;
}

// Steps the point size of `font` down from where it is until `fits` accepts
// it, or the smallest size is reached, and gives that font. At each size the
// font is tried at full width first, then narrower and narrower.
template <typename Fits>
QFont LargestFittingFont(QFont font, Fits fits)
{
    for (double size = font.pointSizeF(); size > SmallestPointSize; size -= PointStep) {
        font.setPointSizeF(size);
        for (int stretch = QFont::Unstretched; stretch >= NarrowestStretch; stretch -= StretchStep) {
            font.setStretch(stretch);
            if (fits(font)) return font;
        }
    }
    font.setPointSizeF(SmallestPointSize);
    font.setStretch(NarrowestStretch);
    return font;
}

} // namespace

int TwipsToPixels(int twips, double dotsPerInch)
{
    return static_cast<int>(std::lround(twips * dotsPerInch / TwipsPerInch));
}

void SetTwipsGeometry(QWidget* widget, int left, int top, int width, int height)
{
    const double dpi = DotsPerInch(widget);
    widget->setGeometry(TwipsToPixels(left, dpi), TwipsToPixels(top, dpi), TwipsToPixels(width, dpi),
                        TwipsToPixels(height, dpi));
}

void FitFont(QWidget* window)
{
    const auto controls = window->findChildren<QWidget*>();
    window->setFont(LargestFittingFont(window->font(), [&](const QFont& font) {
        window->setFont(font); // the children measure with the font they inherit
        return std::all_of(controls.begin(), controls.end(), [](const QWidget* c) { return TextFits(c); });
    }));
}

void FitFontToText(QWidget* widget, QFont start, const QString& text, int width)
{
    start.setStretch(QFont::Unstretched);
    widget->setFont(LargestFittingFont(start, [&](const QFont& font) {
        return QFontMetrics(font).horizontalAdvance(text) <= width;
    }));
}

void MakeFixedWindow(QWidget* window, int width, int height)
{
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    window->setWindowIcon(QIcon(QStringLiteral(":/icons/pegmoor.png")));
    const double dpi = DotsPerInch(window);
    window->setFixedSize(TwipsToPixels(width, dpi), TwipsToPixels(height, dpi));
}

void CentreOn(QWidget* window, const QRect& area, const QMargins& frame)
{
    QRect placed(QPoint(), window->size().grownBy(frame));
    placed.moveCenter(area.center());
    window->move(placed.topLeft());
}

QMargins FrameMargins(const QWidget* window)
{
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

} // namespace pegmoor
