#pragma once

#include <QMargins>

class QFont;
class QRect;
class QString;
class QWidget;

namespace pegmoor {

// Window layouts are given in twips: 1440 to the inch, 15 to a pixel at 96 DPI.
int TwipsToPixels(int twips, double dotsPerInch);

// Places a widget at a rectangle given in twips, at its screen's logical DPI.
void SetTwipsGeometry(QWidget* widget, int left, int top, int width, int height);

// Makes `window` a top-level window of the program, with its icon and a
// client area of this size in twips that the user cannot resize or maximize.
void MakeFixedWindow(QWidget* window, int width, int height);

// Gives `window` the largest point size of its font, no larger than the
// default, at which every text of its children fits its control; at each
// size the font is narrowed (down to a stretch of 80) before it is made smaller.
void FitFont(QWidget* window);

// Gives `widget` the largest point size, no larger than that of `start`, at
// which `text` is no wider than `width` pixels, narrowing it first as FitFont does.
void FitFontToText(QWidget* widget, QFont start, const QString& text, int width);

// Moves a top-level window so that its centre, with a window frame of the
// given size around it, is the centre of `area`. A window that has not been
// shown yet has no frame of its own to measure.
void CentreOn(QWidget* window, const QRect& area, const QMargins& frame = {});

// The size of the frame that the window system put around a shown window.
QMargins FrameMargins(const QWidget* window);

} // namespace pegmoor
