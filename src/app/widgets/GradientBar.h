// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A horizontal colour ramp from StartColor at the left edge to EndColor at the right.
// With fewer colour steps than pixels the ramp is drawn as that many flat bands;
// otherwise it is smooth. It takes no mouse input.

#include <QColor>
#include <QWidget>

class TGradientBar : public QWidget {
  Q_OBJECT

public:
  explicit TGradientBar(QWidget *aParent = nullptr);

  void SetColors(const QColor &aStart, const QColor &aEnd);
  QColor StartColor() const { return fStart; }
  QColor EndColor() const { return fEnd; }
  void SetSteps(int aSteps);
  int Steps() const { return fSteps; }

protected:
  void paintEvent(QPaintEvent *aEvent) override;

private:
  QColor fStart = Qt::black;
  QColor fEnd = Qt::white;
  int fSteps = 256;
};
