// SPDX-License-Identifier: GPL-3.0-or-later
#include "Anchor.h"

#include <QEvent>

// Records how far a widget's right and bottom edges lie from its parent's, then watches the parent
// and, on each resize, moves the widget to restore the chosen gaps, its size unchanged. The widget
// needs its parent and its design geometry beforehand.
TAnchor::TAnchor(QWidget *aWidget, int aEdges)
    : QObject(aWidget), fWidget(aWidget), fEdges(aEdges) {
  QWidget *parent = aWidget->parentWidget();
  fRightGap = parent->width() - aWidget->geometry().right();
  fBottomGap = parent->height() - aWidget->geometry().bottom();
  parent->installEventFilter(this);
}

bool TAnchor::eventFilter(QObject *aWatched, QEvent *aEvent) {
  if (aEvent->type() == QEvent::Resize && fWidget && aWatched == fWidget->parentWidget())
    Apply();
  return false;
}

void TAnchor::Apply() {
  if (!fWidget)
    return;
  QWidget *parent = fWidget->parentWidget();
  // With a gap of 21, a parent widened from 400 to 500 moves the right edge from 379 to 479.
  QRect g = fWidget->geometry();
  if (fEdges & Right)
    g.moveRight(parent->width() - fRightGap);
  if (fEdges & Bottom)
    g.moveBottom(parent->height() - fBottomGap);
  fWidget->setGeometry(g);
}
