// SPDX-License-Identifier: GPL-3.0-or-later
#include "ColorShape.h"

#include "Contrast.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

TColorShape::TColorShape(QWidget *aParent) : QFrame(aParent) {
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::TabFocus);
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
  if (hasFocus()) {
    // Dotted, in black or white, whichever shows on the colour.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(ReadableOn(Qt::black, fBrush, Qt::white, kGraphicContrast), 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(3, 3, -4, -4));
  }
}

void TColorShape::mousePressEvent(QMouseEvent *aEvent) {
  aEvent->accept();
  emit MouseDown(aEvent->button(), aEvent->globalPosition().toPoint());
}

void TColorShape::keyPressEvent(QKeyEvent *aEvent) {
  switch (aEvent->key()) {
  case Qt::Key_Space:
  case Qt::Key_Return:
  case Qt::Key_Enter:
    aEvent->accept();
    emit MouseDown(Qt::LeftButton, mapToGlobal(rect().center()));
    return;
  default:
    QFrame::keyPressEvent(aEvent);
  }
}

void TColorShape::contextMenuEvent(QContextMenuEvent *aEvent) {
  // A right press has already been told; the menu key has not.
  aEvent->accept();
  if (aEvent->reason() == QContextMenuEvent::Keyboard)
    emit MouseDown(Qt::RightButton, mapToGlobal(rect().center()));
}
