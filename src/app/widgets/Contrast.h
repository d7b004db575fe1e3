// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Contrast between two colours as WCAG 2 measures it, and the choice of a colour that
// reads on a background. The program keeps its own colours (maroon "Stop Time:", the
// coloured range labels, black grid text) where they read, and takes the palette's text
// colour where a fixed colour would not on the desktop's palette (a dark one, say).

#include <QColor>

// Text needs 4.5:1 to read, a shape or a line 3:1.
inline constexpr double kTextContrast = 4.5;
inline constexpr double kGraphicContrast = 3.0;

double RelativeLuminance(const QColor &aColor);
// From 1 (the same) to 21 (black on white); the order of the two does not matter.
double ContrastRatio(const QColor &aOne, const QColor &aOther);
// aPreferred when it reaches aRatio on aBackground, else aFallback (the palette's colour
// for text on that background), else whichever of black and white reads better.
QColor ReadableOn(const QColor &aPreferred, const QColor &aBackground, const QColor &aFallback,
                  double aRatio = kTextContrast);
// aColor made lighter or darker, in its own hue, until it reaches aRatio on aBackground
// (for bars and lines, whose colour says which series they are).
QColor ShadeFor(const QColor &aColor, const QColor &aBackground, double aRatio = kGraphicContrast);

class QWidget;
// Gives aWidget's text (WindowText, active and inactive) aPreferred where it reads on the
// background of its parent, else the parent's own text colour, or, with aKeepHue (a
// colour that names something, as the graph panel's red, green and blue rows), a lighter
// or darker shade of aPreferred that reads; again whenever the desktop's palette
// changes. Disabled text keeps the style's greyed colour.
void KeepTextReadable(QWidget *aWidget, const QColor &aPreferred, bool aKeepHue = false);
// A widget with a style sheet of its own keeps the palette it had when the sheet was set,
// and hears nothing of a new desktop palette: this sets its sheet again whenever its
// parent's palette changes.
void KeepStyleSheetInStep(QWidget *aWidget);
