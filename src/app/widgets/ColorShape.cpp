// SPDX-License-Identifier: GPL-3.0-or-later
#include "ColorShape.h"

#include <QMouseEvent>
#include <QPainter>

TColorShape::TColorShape(QWidget *aParent) : QFrame(aParent) {
  setFrameShape(QFrame::NoFrame);
}

void TColorShape::SetBrushColor(const QColor &aColor) {
  if (aColor == fBrush)
    return;
  fBrush = aColor;
  update();
}

void TColorShape::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(fBrush);
  // Corners rounded by a quarter of the shorter side, as a rounded-rectangle shape draws them.
  const qreal radius = qMin(width(), height()) / 4.0;
  p.drawRoundedRect(QRectF(rect()), radius, radius);
}

void TColorShape::mousePressEvent(QMouseEvent *aEvent) {
  aEvent->accept();
  emit MouseDown(aEvent->button(), aEvent->globalPosition().toPoint());
}
