#include "FormStyles.h"

#include <QPainter>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace pegmoor {

namespace {

constexpr int CaptionIndent = 6;
constexpr int CaptionGap = 2; // pixels of border left out on each side of the caption
constexpr double FrameRadius = 2.0;
// The border is the window colour moved towards the text colour until the
// two stand this far apart; the fill is moved a little way only.
constexpr double EdgeContrast = 1.8;
constexpr double EdgeMixStep = 0.05;
constexpr double FillMix = 0.04;

double Linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& colour)
{
    return 0.2126 * Linear(colour.redF()) + 0.7152 * Linear(colour.greenF()) + 0.0722 * Linear(colour.blueF());
}

QColor Mix(const QColor& from, const QColor& to, double share)
{
    return QColor::fromRgbF(static_cast<float>(from.redF() + (to.redF() - from.redF()) * share),
                            static_cast<float>(from.greenF() + (to.greenF() - from.greenF()) * share),
                            static_cast<float>(from.blueF() + (to.blueF() - from.blueF()) * share));
}

// A one-pixel line drawn along the inside of `rect`.
QRectF FrameOutline(const QRect& rect) { return QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5); }

} // namespace

double Contrast(const QColor& a, const QColor& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor FrameEdgeColour(const QPalette& palette)
{
    const QColor window = palette.color(QPalette::Window);
    const QColor text = palette.color(QPalette::WindowText);
    double share = EdgeMixStep;
    while (share < 1.0 && Contrast(Mix(window, text, share), window) < EdgeContrast) share += EdgeMixStep;
    return Mix(window, text, std::min(share, 1.0));
}

QRect CaptionedFrameStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                                          const QWidget* widget) const
{
    QRect rect = QProxyStyle::subControlRect(control, option, part, widget);
    if (control != CC_GroupBox) return rect;
    if (part == SC_GroupBoxFrame) {
        const QRect caption = QProxyStyle::subControlRect(control, option, SC_GroupBoxLabel, widget);
        rect.setTop(caption.center().y());
    } else if (part == SC_GroupBoxLabel) {
        rect.translate(CaptionIndent, 0);
    }
    return rect;
}

void CaptionedFrameStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                             QPainter* painter, const QWidget* widget) const
{
    const auto* frame = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || frame == nullptr) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const QRect caption = subControlRect(control, option, SC_GroupBoxLabel, widget);
    QStyleOptionGroupBox part = *frame;

    // The fill, whole; the border, with a gap where the caption goes; then the caption.
    const QPalette& palette = option->palette;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(Mix(palette.color(QPalette::Window), palette.color(QPalette::WindowText), FillMix));
    painter->drawRoundedRect(FrameOutline(subControlRect(control, option, SC_GroupBoxFrame, widget)), FrameRadius,
                             FrameRadius);
    painter->restore();

    painter->save();
    painter->setClipRegion(QRegion(option->rect) - QRegion(caption.adjusted(-CaptionGap, 0, CaptionGap, 0)));
    part.subControls = option->subControls & ~SC_GroupBoxLabel;
    QProxyStyle::drawComplexControl(control, &part, painter, widget);
    painter->restore();

    part.subControls = option->subControls & SC_GroupBoxLabel;
    QProxyStyle::drawComplexControl(control, &part, painter, widget);
}

void CaptionedFrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                        const QWidget* widget) const
{
    if (element != PE_FrameGroupBox) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // Drawn here rather than by the base style, which would put the border
    // below the caption whatever rectangle it is given.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(FrameEdgeColour(option->palette));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(FrameOutline(option->rect), FrameRadius, FrameRadius);
    painter->restore();
}

int SmallIndicatorStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    const int size = QProxyStyle::pixelMetric(metric, option, widget);
    if ((metric == PM_ExclusiveIndicatorWidth || metric == PM_ExclusiveIndicatorHeight) && widget != nullptr)
        return std::min(size, widget->height() - 1);
    // The buttons are narrow: the room between indicator and label goes to the label.
    if (metric == PM_RadioButtonLabelSpacing && widget != nullptr)
        return std::min(size, pixelMetric(PM_ExclusiveIndicatorWidth, option, widget) / 4);
    return size;
}

} // namespace pegmoor
