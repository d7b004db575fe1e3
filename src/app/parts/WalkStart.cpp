// SPDX-License-Identifier: GPL-3.0-or-later
#include "WalkStart.h"

#include "PointerBackEnd.h"
#include "WindowPlace.h"

#include <QCursor>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

// Far enough to reach the corner from anywhere on any desktop.
constexpr int kFarStep = 100000;

TPoint ScreenOf(const QWidget &aCanvas, QPoint aLocal) {
  const QPoint at = aCanvas.mapToGlobal(aLocal);
  return TPoint{at.x(), at.y()};
}

} // namespace

TWindowPointer::TWindowPointer(QWidget &aWindow) : QObject(&aWindow), fWindow(aWindow) {
  // The platform window comes with the first show: watched from then on, so that an
  // entry before the first move is seen too.
  fWindow.installEventFilter(this);
  Watch();
}

void TWindowPointer::Watch() {
  QWindow *window = fWindow.windowHandle();
  if (window == fWatched)
    return;
  if (fWatched)
    fWatched->removeEventFilter(this);
  fWatched = window;
  fAt.reset();
  if (window)
    window->installEventFilter(this);
}

std::optional<QPoint> TWindowPointer::Inside() {
  Watch();
  if (!fAt && fWindow.underMouse()) // entered before it was watched: Qt's last position
    return fWindow.mapFromGlobal(QCursor::pos());
  return fAt;
}

bool TWindowPointer::eventFilter(QObject *aWatched, QEvent *aEvent) {
  if (aWatched == &fWindow && aEvent->type() == QEvent::Show)
    Watch();
  if (aWatched == fWatched) {
    switch (aEvent->type()) {
    case QEvent::Enter:
      fAt = static_cast<QEnterEvent *>(aEvent)->position().toPoint();
      break;
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
      fAt = static_cast<QMouseEvent *>(aEvent)->position().toPoint();
      break;
    case QEvent::Leave:
    case QEvent::Hide:
      fAt.reset();
      break;
    default:
      break;
    }
  }
  return QObject::eventFilter(aWatched, aEvent);
}

TWalkStart PrepareStepWalk(QWidget &aCanvas, IPointerBackEnd &aPointer, TPoint aPlanned,
                           std::optional<QPoint> aSeen) {
  QWidget *window = aCanvas.window();
  // The window saw the pointer come in and not leave: it stands where the last event put it.
  if (aSeen) {
    const QPoint local = aCanvas.mapFrom(window, *aSeen);
    const TPoint screen = ScreenOf(aCanvas, local);
    aPointer.SetStepOrigin(screen.X, screen.Y);
    return {TWalkStart::Seen, TPoint{local.x(), local.y()}};
  }

  if (const std::optional<QRect> place = WindowPlaceInLayout(window->windowHandle())) {
    // A canvas point in the layout: the window content's place plus the point's offset in it.
    const QPoint offset = aCanvas.mapTo(window, QPoint(0, 0));
    const QPoint planned = place->topLeft() + offset + QPoint(aPlanned.X, aPlanned.Y);
    if (aPointer.PlaceInLayout(planned.x(), planned.y())) {
      const TPoint screen = ScreenOf(aCanvas, QPoint(aPlanned.X, aPlanned.Y));
      aPointer.SetStepOrigin(screen.X, screen.Y);
      return {TWalkStart::BroughtIn, aPlanned};
    }
    // Steps only: one far up and left stops at the corner of the screen, which is a known
    // point when there is one screen and the window covers that corner.
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.size() == 1) {
      const QPoint corner = screens.front()->geometry().topLeft();
      if (place->contains(corner)) {
        aPointer.SetStepOrigin(kFarStep, kFarStep);
        aPointer.SetCursorPos(0, 0);
        const QPoint local = corner - place->topLeft() - offset;
        const TPoint screen = ScreenOf(aCanvas, local);
        aPointer.SetStepOrigin(screen.X, screen.Y);
        return {TWalkStart::BroughtIn, TPoint{local.x(), local.y()}};
      }
    }
  }

  // Nowhere to go: a step and its way back, where the pointer stands.
  aPointer.Nudge();
  return {TWalkStart::Nowhere, {}};
}
