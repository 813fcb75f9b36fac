#include "FormStyles.h"

#include <QPainter>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>

namespace pegmoor {

namespace {

constexpr int CaptionIndent = 6;
constexpr int CaptionGap = 2; // pixels of border left out on each side of the caption
constexpr int FrameLineDarker = 130; // percentages, as QColor::darker takes them
constexpr int FrameFillDarker = 102;
constexpr double FrameRadius = 2.0;

} // namespace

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

    // The border first, with a gap where the caption goes, then the caption.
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
    const QColor window = option->palette.color(QPalette::Window);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(window.darker(FrameLineDarker));
    painter->setBrush(window.darker(FrameFillDarker));
    painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), FrameRadius, FrameRadius);
    painter->restore();
}

int SmallIndicatorStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    const int size = QProxyStyle::pixelMetric(metric, option, widget);
    if ((metric == PM_ExclusiveIndicatorWidth || metric == PM_ExclusiveIndicatorHeight) && widget != nullptr)
        return std::min(size, widget->height() - 1);
    return size;
}

} // namespace pegmoor
