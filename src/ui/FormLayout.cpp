#include "FormLayout.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QMargins>
#include <QFontMetrics>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace pegmoor {

namespace {

constexpr double TwipsPerInch = 1440.0;
constexpr double SmallestPointSize = 5.0;
constexpr double PointStep = 0.25;

double DotsPerInch(const QWidget* widget)
{
    const QScreen* screen = widget->screen();
    return screen != nullptr ? screen->logicalDotsPerInch() : 96.0;
}

bool HeightFits(const QWidget* control)
{
    return control->fontMetrics().height() <= control->height();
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

void FitFont(QWidget* window)
{
    QFont font = window->font();
    const auto controls = window->findChildren<QWidget*>();
    for (double size = font.pointSizeF(); size >= SmallestPointSize; size -= PointStep) {
        font.setPointSizeF(size);
        window->setFont(font);
        if (std::all_of(controls.begin(), controls.end(), [](const QWidget* c) { return TextFits(c); })) return;
    }
}

void FitFontToText(QWidget* widget, const QString& text, int width)
{
    QFont font = widget->font();
    for (double size = font.pointSizeF(); size >= SmallestPointSize; size -= PointStep) {
        font.setPointSizeF(size);
        if (QFontMetrics(font).horizontalAdvance(text) <= width) break;
    }
    widget->setFont(font);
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
