// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a move starts on a desktop whose pointer moves by steps (Wayland): a program is
// told neither where its window is nor where the pointer stands outside it, so the walk
// starts where the window's own pointer events (enter, motion) last saw the pointer.
// When the pointer is outside, it is brought in where the compositor allows it (absolute
// motion to a point of the window whose place is known, or a step to the layout's corner
// when that corner lies in the window); else the move goes nowhere (a step and its way
// back, which still keeps the session active) and clicks nothing.

#include "StructUnit.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <optional>

class IPointerBackEnd;
class QWidget;
class QWindow;

// Where the window's own pointer events last put the pointer, while it is inside the
// window: watched on the window itself, so moves over any of its controls count.
class TWindowPointer final : public QObject {
public:
  // Watches aWindow's platform window once it has one (after the first show).
  explicit TWindowPointer(QWidget &aWindow);
  // In the window's own coordinates; nothing while the pointer is outside (or before the
  // window first saw it).
  std::optional<QPoint> Inside();

protected:
  bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
  void Watch();

  QWidget &fWindow;
  QPointer<QWindow> fWatched;
  std::optional<QPoint> fAt;
};

struct TWalkStart {
  enum TKind {
    Seen,      // the window saw the pointer at From
    BroughtIn, // the pointer was put at From
    Nowhere    // outside the window: a step and back, nothing else
  } Kind = Nowhere;
  TPoint From{};
};

// aCanvas: the widget the walk's points belong to; aPlanned: where the walk would start
// if the pointer has to be brought in; aSeen: where the window sees the pointer (its own
// coordinates), if inside. The back end is told where the steps start.
TWalkStart PrepareStepWalk(QWidget &aCanvas, IPointerBackEnd &aPointer, TPoint aPlanned,
                           std::optional<QPoint> aSeen);
