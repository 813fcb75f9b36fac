#pragma once

#include <QColor>
#include <QPalette>
#include <QProxyStyle>

namespace pegmoor {

// The contrast ratio of two colours, from 1 (the same) to 21 (black on white).
double Contrast(const QColor& a, const QColor& b);

// The colour of a frame's border: drawn from the palette so that it stands
// out against the window in light and dark palettes alike.
QColor FrameEdgeColour(const QPalette& palette);

// A frame whose border runs through the middle of its caption, so that the
// area under the caption is the frame's own, as the layout of the hole
// buttons expects.
class CaptionedFrameStyle : public QProxyStyle {
public:
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
};

// Option buttons lower than the style's indicator get an indicator that fits
// them, and a smaller gap between indicator and label.
class SmallIndicatorStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
};

} // namespace pegmoor
