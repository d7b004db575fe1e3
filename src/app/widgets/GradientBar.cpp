// SPDX-License-Identifier: GPL-3.0-or-later
#include "GradientBar.h"

#include <QLinearGradient>
#include <QPainter>

// Paints a two-colour ramp over its whole area, which the opaque paint attribute relies on, since
// Qt then doesn't clear the background first. The setters store colours and step count and ask for
// a repaint; painting builds the gradient anew from them.
TGradientBar::TGradientBar(QWidget *aParent) : QWidget(aParent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TGradientBar::SetColors(const QColor &aStart, const QColor &aEnd) {
  fStart = aStart;
  fEnd = aEnd;
  update();
}

void TGradientBar::SetSteps(int aSteps) {
  // At least two steps, because painting divides by the step count less one.
  fSteps = qMax(2, aSteps);
  update();
}

void TGradientBar::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const QRect r = rect();
  QLinearGradient ramp(r.left(), 0, r.left() + r.width(), 0);
  if (fSteps >= r.width()) {
    ramp.setColorAt(0.0, fStart);
    ramp.setColorAt(1.0, fEnd);
  } else {
    // Flat bands: each band's colour holds from its start to just before the next one.
    auto mix = [this](double t) {
      return QColor::fromRgbF(fStart.redF() + (fEnd.redF() - fStart.redF()) * t,
                              fStart.greenF() + (fEnd.greenF() - fStart.greenF()) * t,
                              fStart.blueF() + (fEnd.blueF() - fStart.blueF()) * t);
    };
    // With 4 steps the bands start at 0, 0.25, 0.5 and 0.75 and take mixes of 0, 1/3, 2/3 and 1,
    // so the first and last show the exact end colours.
    for (int i = 0; i < fSteps; ++i) {
      const QColor c = mix(static_cast<double>(i) / (fSteps - 1));
      const double from = static_cast<double>(i) / fSteps;
      const double to = static_cast<double>(i + 1) / fSteps;
      ramp.setColorAt(from, c);
      ramp.setColorAt(qMax(from, to - 1e-6), c);
    }
  }
  p.fillRect(r, ramp);
}
