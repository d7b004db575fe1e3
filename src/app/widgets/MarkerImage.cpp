// SPDX-License-Identifier: GPL-3.0-or-later
#include "MarkerImage.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

TMarkerImage::TMarkerImage(TKind aKind, const QRect &aGeometry, QWidget *aParent)
    : QLabel(aParent), fKind(aKind) {
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setAttribute(Qt::WA_TranslucentBackground);
  if (aKind == TKind::From || aKind == TKind::To || aKind == TKind::Position)
    setCursor(Qt::SizeHorCursor);
  setFocusPolicy(Qt::TabFocus);
  setGeometry(aGeometry);
  Redraw();
}

void TMarkerImage::Redraw() {
  if (size().isEmpty())
    return;
  setPixmap(Picture(fKind, size(), devicePixelRatioF()));
}

void TMarkerImage::resizeEvent(QResizeEvent *aEvent) {
  QLabel::resizeEvent(aEvent);
  Redraw();
}

void TMarkerImage::mousePressEvent(QMouseEvent *aEvent) {
  // Taking the press keeps the moves coming here until the button is released.
  aEvent->accept();
}

void TMarkerImage::mouseMoveEvent(QMouseEvent *aEvent) {
  aEvent->accept();
  emit MouseMoved(aEvent->buttons(), aEvent->modifiers(), qRound(aEvent->position().x()));
}

void TMarkerImage::mouseReleaseEvent(QMouseEvent *aEvent) {
  aEvent->accept();
  // Letting go after dragging off the label is no click.
  if (aEvent->button() == Qt::LeftButton && rect().contains(aEvent->position().toPoint()))
    emit Clicked();
}

void TMarkerImage::keyPressEvent(QKeyEvent *aEvent) {
  const int key = aEvent->key();
  const bool arrow = fKind == TKind::ArrowLeft || fKind == TKind::ArrowRight;
  if (arrow && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
    aEvent->accept();
    emit Clicked();
    return;
  }
  int step = 0;
  switch (key) {
  case Qt::Key_Left: step = -1; break;
  case Qt::Key_Right: step = 1; break;
  case Qt::Key_PageDown: step = -10; break;
  case Qt::Key_PageUp: step = 10; break;
  // As far as the drag lets it go: Home on From and End on To give the full range.
  case Qt::Key_Home: step = -100000; break;
  case Qt::Key_End: step = 100000; break;
  default: break;
  }
  if (!arrow && step != 0 && aEvent->modifiers() == Qt::NoModifier) {
    aEvent->accept();
    // The drag's own path: the marker follows a pointer that moved by step pixels.
    emit MouseMoved(Qt::LeftButton, Qt::NoModifier, step);
    return;
  }
  QLabel::keyPressEvent(aEvent);
}

void TMarkerImage::paintEvent(QPaintEvent *aEvent) {
  QLabel::paintEvent(aEvent);
  if (!hasFocus())
    return;
  // A dotted ring in the text colour, as the switches draw theirs: a style's faint ring
  // would be lost on the small picture.
  QPainter p(this);
  p.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}
