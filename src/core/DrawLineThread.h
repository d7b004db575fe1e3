// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pointer-move worker: walks a straight line pixel by pixel, and for every point has
// the main thread step the pen colour, draw a shape and move the pointer; at the end it
// hands the wave state back and may click.
//
// The worker thread only computes the line and waits: every step that touches the
// canvas, the colour object, the pointer or the main window runs on the main thread.
// The points are queued to it without waiting (it takes a frame's worth at a time); the
// steps around them (the shape, the hand-back, the click) are blocking hand-overs, so
// the main thread must never block waiting for a worker (let the event loop run instead
// until its end notification arrives).

#include "StructUnit.h"

#include <QThread>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class TCanvas;
class TChangeColor;
class IDrawHost;

enum TClickAfterMove { cmNone, cmLeft, cmRigth };

class TDrawPointsLineThread final : public QThread {
  Q_OBJECT

public:
  // Starts running as soon as construction is complete, at the lowest priority, and
  // frees itself when it has ended. AHost (the main window's side of the steps) must
  // outlive the worker; so must ACanvas and AChangeColor. With AChangeColor null the
  // worker uses a colour object of its own, released with it. A path given in APath
  // (each point a neighbour of the one before, from the start to the end point) is
  // walked in place of the straight line.
  TDrawPointsLineThread(TCanvas *ACanvas, TPoint AStartPoint, TPoint AEndPoint,
                        TPoint AFormTopLeft, TChangeColor *AChangeColor, bool ARandomPen,
                        bool AGraphMode, bool AMoveDelay, TClickAfterMove AClickAfterMove,
                        bool AWavePen, bool AIncreaseWave, int ALastPenSize, IDrawHost *AHost,
                        std::vector<TPoint> APath = {});
  ~TDrawPointsLineThread() override;

  // Written on the main thread, read by the worker before each point.
  bool StopMove() const { return fStop.load(); }
  void SetStopMove(bool aValue) { fStop.store(aValue); }

  // Main thread only: written by the steps, which run there.
  TPoint EndPoint() const { return fEndPoint; }
  void SetEndPoint(TPoint aValue) { fEndPoint = aValue; }
  TPoint FormTopLeft() const { return fFormTopLeft; }
  void SetFormTopLeft(TPoint aValue) { fFormTopLeft = aValue; }
  TChangeColor *ChangeColor() const { return fChangeColor; }
  void SetChangeColor(TChangeColor *aValue) { fChangeColor = aValue; }
  TClickAfterMove ClickMouseAfterMove() const { return fClickMouseAfterMove; }
  void SetClickMouseAfterMove(TClickAfterMove aValue) { fClickMouseAfterMove = aValue; }
  bool IncreaseWave() const { return fIncreaseWave; }
  void SetIncreaseWave(bool aValue) { fIncreaseWave = aValue; }
  int LastPenSize() const { return fLastPenSize; }
  void SetLastPenSize(int aValue) { fLastPenSize = aValue; }
  // Length of the line, rounded; computed only with the wave pen on.
  int Long() const { return fLong; }
  // Main thread: true once the end notification has been sent; from then on the worker
  // only lets its thread finish.
  bool HasEnded() const { return fEnded; }

  // Workers constructed and not yet destroyed, in the whole process.
  static int LiveCount();

signals:
  // The end notification: emitted on the main thread once the move, its hand-back and
  // its click are over. The worker touches nothing of its host after it. aSender is the
  // worker.
  void Terminated(QObject *aSender);

protected:
  void run() override;

private:
  void DrawLineByPoint();
  // Runs aStep on the main thread and waits until it has run.
  template <typename F> void Synchronize(F &&aStep);
  // Worker: hands one point of the line to the main thread, without waiting.
  void QueuePoint(TPoint aPoint);
  // Main thread: steps through the points queued so far (with aWithinFrame, a frame's
  // worth, then again later); a stop drops the rest.
  void DrainPoints(bool aWithinFrame);
  // Main thread: the colour, the shape and the pointer's motion of one point.
  void PointStep(int x, int y);
  // The point step's drawing, with the shape b and the half size r of this move.
  void DrawPoint(int x, int y, int b, int &r);
  // Back ends that move by steps: waits, briefly and without holding the main thread,
  // until the window's own pointer position is at aAt; false when it did not get there.
  bool WaitForPointerAt(TPoint aAt);

  TCanvas *fCanvas;
  TPoint fStartPoint;
  TPoint fEndPoint;
  std::vector<TPoint> fPath;
  TPoint fFormTopLeft;
  TChangeColor *fChangeColor;
  bool fRandomPen;
  bool fGraphMode;
  bool fMoveDelay;
  TClickAfterMove fClickMouseAfterMove;
  bool fWavePen;
  bool fIncreaseWave;
  int fLastPenSize;
  int fPenWidth;
  int fLong = 0;
  std::atomic<bool> fStop{false};
  bool fEnded = false;

  // Points queued by the worker; the main thread has taken the first fTaken of them.
  std::mutex fQueueLock;
  std::vector<TPoint> fQueued;
  size_t fTaken = 0;
  bool fDrainPosted = false;
  // Main thread, during the point steps.
  int fShape = -1;
  int fHalfSize = 0;
  TPoint fPointerAt{};
  bool fPointerMoved = false;

  IDrawHost *fHost;
  std::unique_ptr<TChangeColor> fOwnChangeColor;
};
