// SPDX-License-Identifier: GPL-3.0-or-later
#include "DrawLineThread.h"

#include "Canvas.h"
#include "ChangeColor.h"
#include "DrawHost.h"
#include "PointerBackEnd.h"
#include "Random.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace {
std::atomic<int> gLiveWorkers{0};

// Index of "Random" in the shape list; it draws one of the first five shapes.
constexpr int RandomShapeIndex = 6;

// How long the click after a move waits for the window to see the pointer arrive.
constexpr qint64 PointerArrivalWaitMs = 100;

// The longest the main thread draws queued points at a stretch before it lets other
// events in (about a frame).
constexpr qint64 DrainFrameMs = 8;
} // namespace

TDrawPointsLineThread::TDrawPointsLineThread(TCanvas *ACanvas, TPoint AStartPoint,
                                             TPoint AEndPoint, TPoint AFormTopLeft,
                                             TChangeColor *AChangeColor, bool ARandomPen,
                                             bool AGraphMode, bool AMoveDelay,
                                             TClickAfterMove AClickAfterMove, bool AWavePen,
                                             bool AIncreaseWave, int ALastPenSize,
                                             IDrawHost *AHost, std::vector<TPoint> APath)
    : fCanvas(ACanvas), fStartPoint(AStartPoint), fEndPoint(AEndPoint), fPath(std::move(APath)),
      fFormTopLeft(AFormTopLeft), fChangeColor(AChangeColor), fRandomPen(ARandomPen),
      fGraphMode(AGraphMode), fMoveDelay(AMoveDelay), fClickMouseAfterMove(AClickAfterMove),
      fWavePen(AWavePen), fIncreaseWave(AIncreaseWave), fLastPenSize(ALastPenSize),
      fPenWidth(0), fHost(AHost) {
  ++gLiveWorkers;
  if (!fChangeColor) {
    fOwnChangeColor = std::make_unique<TChangeColor>();
    fChangeColor = fOwnChangeColor.get();
  }
  fPenWidth = fChangeColor->Size();
  if (fWavePen) {
    const double dx = std::abs(static_cast<double>(fEndPoint.X) - fStartPoint.X);
    const double dy = std::abs(static_cast<double>(fEndPoint.Y) - fStartPoint.Y);
    fLong = RoundHalfEven(std::sqrt(dx * dx + dy * dy));
  }

  // The object lives on the creating (main) thread, so deleteLater runs there once the
  // thread has finished.
  connect(this, &QThread::finished, this, &QObject::deleteLater);
  // Qt names the OS thread after the object when it starts.
  setObjectName(QStringLiteral("DrawPointsThread"));
  // LowestPriority rather than IdlePriority: on Linux the latter selects SCHED_IDLE,
  // under which a busy machine could stall the move for seconds.
  start(QThread::LowestPriority);
}

TDrawPointsLineThread::~TDrawPointsLineThread() { --gLiveWorkers; }

int TDrawPointsLineThread::LiveCount() { return gLiveWorkers.load(); }

template <typename F> void TDrawPointsLineThread::Synchronize(F &&aStep) {
  // This object belongs to the main thread, so the step is queued there and the worker
  // waits for it.
  QMetaObject::invokeMethod(this, std::forward<F>(aStep), Qt::BlockingQueuedConnection);
}

void TDrawPointsLineThread::run() {
  DrawLineByPoint();
  // The end notification runs on the main thread like the steps, so a receiver connected
  // right after construction (before the main thread returns to its event loop) always
  // gets it.
  Synchronize([this] {
    fEnded = true;
    emit Terminated(this);
  });
}

void TDrawPointsLineThread::DrawLineByPoint() {
  int x = fStartPoint.X;
  int y = fStartPoint.Y;
  int b = -1;
  std::uint32_t MDown = 0;
  std::uint32_t MUp = 0;

  const int dx = fEndPoint.X - fStartPoint.X;
  const int dy = fEndPoint.Y - fStartPoint.Y;
  const int sx = dx < 0 ? -1 : 1;
  const int sy = dy < 0 ? -1 : 1;
  const int adx = std::abs(dx);
  const int ady = std::abs(dy);
  int longSide, shortSide, straightX, straightY;
  if (adx < ady) {
    longSide = ady;
    shortSide = adx;
    straightX = 0;
    straightY = sy;
  } else {
    longSide = adx;
    shortSide = ady;
    straightX = sx;
    straightY = 0;
  }
  const int straightAdd = 2 * shortSide;
  const int diagonalAdd = 2 * shortSide - 2 * longSide;
  int error = 2 * shortSide - longSide;

  // The shape is chosen once per move, by the main thread (the shape list and the
  // random generator both belong to it).
  Synchronize([this, &b] {
    const int selected = fHost->ShapeIndex();
    b = selected == RandomShapeIndex ? RandomRange(0, 5) : selected;
  });

  // The points go to the main thread without waiting for each to be drawn: the worker
  // queues them and the main thread takes what has come, a frame's worth at a time (see
  // DrainPoints). With Move Delay the worker's pace still sets the walk, point by point.
  const bool givenPath = !fPath.empty();
  const int count = givenPath ? static_cast<int>(fPath.size()) : longSide + 1;
  {
    std::lock_guard<std::mutex> lock(fQueueLock);
    fQueued.reserve(static_cast<size_t>(count));
  }
  fShape = b;
  for (int i = 0; i < count; ++i) {
    if (fStop.load())
      break;
    if (fMoveDelay)
      QThread::msleep(1);
    QueuePoint(givenPath ? fPath[static_cast<size_t>(i)] : TPoint{x, y});
    if (error < 0) {
      x += straightX;
      y += straightY;
      error += straightAdd;
    } else {
      x += sx;
      y += sy;
      error += diagonalAdd;
    }
  }

  Synchronize([this] {
    // Points still queued are drawn first; a stop drops them.
    DrainPoints(false);
    // Every motion of the move has been sent without waiting: the desktop takes them
    // all before the move counts as done. (Back ends that move by steps send theirs
    // within a frame, and are waited for only before a click.)
    if (fPointerMoved && fHost->Pointer().KnowsPosition())
      fHost->Pointer().Flush();
    if (fGraphMode)
      fHost->CanvasDrawn();
    fHost->SetWaveState(fIncreaseWave, fLastPenSize);
    fHost->CopyChangeColor(fChangeColor, fHost->HostChangeColor());
    fHost->SetColorControls(false);
  });

  switch (fClickMouseAfterMove) {
  case cmLeft:
    MDown = MOUSEEVENTF_LEFTDOWN;
    MUp = MOUSEEVENTF_LEFTUP;
    break;
  case cmRigth:
    MDown = MOUSEEVENTF_RIGHTDOWN;
    MUp = MOUSEEVENTF_RIGHTUP;
    break;
  case cmNone:
  default:
    return;
  }
  TPoint at = fPointerAt;
  bool relative = false;
  Synchronize([this, &at, &relative] {
    fHost->RemoveCanvasPopup();
    if (!fPointerMoved)
      at = fHost->CanvasToScreen(fStartPoint);
    relative = !fHost->Pointer().KnowsPosition();
    if (relative)
      fHost->Pointer().Flush();
  });
  if (relative && !WaitForPointerAt(at))
    return; // the window never saw the pointer arrive: no click, the move still counts
  Synchronize([this, MDown, MUp, at] {
    // The click is for the canvas only: over one of the window's own controls (a box, the
    // interval, the menus, the start button) it would change the user's settings or end
    // the run, so it is left out there. The move still counts.
    if (!fHost->PointerOnBareCanvas(at))
      return;
    fHost->Pointer().mouse_event(MDown);
    fHost->Pointer().mouse_event(MUp);
  });
}

void TDrawPointsLineThread::QueuePoint(TPoint aPoint) {
  bool post = false;
  {
    std::lock_guard<std::mutex> lock(fQueueLock);
    fQueued.push_back(aPoint);
    post = !fDrainPosted;
    fDrainPosted = true;
  }
  if (post)
    QMetaObject::invokeMethod(this, [this] { DrainPoints(true); }, Qt::QueuedConnection);
}

void TDrawPointsLineThread::DrainPoints(bool aWithinFrame) {
  // A batch queued before the hand-back step, which drew what was left: the end
  // notification may have gone out, and the host is not touched after it.
  if (fEnded)
    return;
  QElapsedTimer frame;
  frame.start();
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(fQueueLock);
      if (fTaken == fQueued.size() || fStop.load()) {
        fQueued.clear();
        fTaken = 0;
        fDrainPosted = false;
        break;
      }
    }
    // Points queued before the lock was let go stay where they are: the worker only
    // appends, and the storage was reserved for the whole line.
    const TPoint point = fQueued[fTaken];
    PointStep(point.X, point.Y);
    {
      std::lock_guard<std::mutex> lock(fQueueLock);
      ++fTaken;
    }
    // A long move without delay is drawn a frame at a time, so the window stays live.
    if (aWithinFrame && frame.elapsed() >= DrainFrameMs) {
      QMetaObject::invokeMethod(this, [this] { DrainPoints(true); }, Qt::QueuedConnection);
      break;
    }
  }
  // The motions of this batch go to the desktop together.
  if (fPointerMoved)
    fHost->Pointer().Push();
}

void TDrawPointsLineThread::PointStep(int x, int y) {
  int &r = fHalfSize;
  if (fGraphMode) {
    fChangeColor->IncColor();
    fCanvas->SetPenColor(fChangeColor->CurrentColor());
    fCanvas->SetBrushColor(fChangeColor->CurrentColor());
    if (fWavePen) {
      if (fRandomPen) {
        const int width = RandomRange(fChangeColor->SizeFrom, fChangeColor->SizeTo);
        fCanvas->SetPenWidth(width);
        r = width / 2;
      } else {
        fCanvas->SetPenWidth(fPenWidth);
        if (fIncreaseWave) {
          ++fLastPenSize;
          if (fLastPenSize >= fChangeColor->SizeTo)
            fIncreaseWave = false;
        } else {
          --fLastPenSize;
          if (fLastPenSize <= fChangeColor->SizeFrom)
            fIncreaseWave = true;
        }
        if (fLastPenSize % 2 == 0)
          fCanvas->SetPenWidth(fLastPenSize);
        r = fLastPenSize / 2;
      }
    }
    fCanvas->SetBrushStyle(TBrushStyle::bsSolid);
    DrawPoint(x, y, fShape, r);
    const QRect changed = fCanvas->TakeDirtyRect();
    if (!changed.isEmpty())
      fHost->CanvasChanged(changed);
  }
  fPointerAt = fHost->CanvasToScreen(TPoint{x, y});
  fPointerMoved = true;
  fHost->Pointer().SendCursorPos(fPointerAt.X, fPointerAt.Y);
  fEndPoint = TPoint{x, y};
}

bool TDrawPointsLineThread::WaitForPointerAt(TPoint aAt) {
  // The window learns where the pointer is from its own events, which the main thread
  // handles between steps: so the worker asks again and again rather than the main
  // thread waiting. Bounded, so a pointer that went elsewhere (the user's hand, the
  // screen's edge) costs only this moment.
  QElapsedTimer waited;
  waited.start();
  for (;;) {
    bool reached = false;
    Synchronize([this, aAt, &reached] { reached = fHost->PointerReached(aAt); });
    if (reached)
      return true;
    if (fStop.load() || waited.elapsed() >= PointerArrivalWaitMs)
      return false;
    QThread::msleep(5);
  }
}

void TDrawPointsLineThread::DrawPoint(int x, int y, int b, int &r) {
  switch (b) {
  case 0: // "Fill Circle"
    fCanvas->Ellipse(x - r, y - r, x + r, y + r);
    break;
  case 1: // "Circle"
    fCanvas->SetBrushStyle(TBrushStyle::bsClear);
    fCanvas->SetPenWidth(1);
    r = 2 * r;
    fCanvas->Ellipse(x - r, y - r, x + r, y + r);
    break;
  case 2: // "Fill Rect"
    r = 2 * r;
    fCanvas->FillRect(x - r, y - r, x + r, y + r);
    break;
  case 3: // "Rect"
    r = 2 * r;
    fCanvas->FrameRect(x - r, y - r, x + r, y + r);
    break;
  case 4: // "Fill Round Rect"
    fCanvas->RoundRect(x - r, y - r, x + r, y + r, r / 5, r / 5);
    break;
  case 5: // "Round Rect"
    fCanvas->SetBrushStyle(TBrushStyle::bsClear);
    fCanvas->SetPenWidth(1);
    r = 2 * r;
    fCanvas->RoundRect(x - r, y - r, x + r, y + r, r / 3, r / 3);
    break;
  default: // nothing selected: nothing is drawn
    break;
  }
}
