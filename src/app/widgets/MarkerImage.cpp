// SPDX-License-Identifier: GPL-3.0-or-later
#include "MarkerImage.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

TMarkerImage::TMarkerImage(TKind aKind, const QRect &aGeometry, QWidget *aParent)
    : QLabel(aParent), fKind(aKind) {
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setAttribute(Qt::WA_TranslucentBackground);
  if (aKind == TKind::From || aKind == TKind::To || aKind == TKind::Position)
    setCursor(Qt::SizeHorCursor);
  else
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
  if (aEvent->button() == Qt::LeftButton && rect().contains(aEvent->position().toPoint()))
    emit Clicked();
}

void TMarkerImage::keyPressEvent(QKeyEvent *aEvent) {
  const int key = aEvent->key();
  if (focusPolicy() != Qt::NoFocus &&
      (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
    aEvent->accept();
    emit Clicked();
    return;
  }
  QLabel::keyPressEvent(aEvent);
}

void TMarkerImage::paintEvent(QPaintEvent *aEvent) {
  QLabel::paintEvent(aEvent);
  if (!hasFocus())
    return;
  QPainter p(this);
  QStyleOptionFocusRect option;
  option.initFrom(this);
  style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
}
