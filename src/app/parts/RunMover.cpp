// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunMover.h"

#include "Canvas.h"
#include "CurvedPath.h"
#include "DrawHost.h"
#include "DrawLineThread.h"
#include "GraphPanel.h"
#include "Image.h"
#include "OptionPanel.h"
#include "Random.h"
#include "WalkStart.h"

#include <QApplication>
#include <QGuiApplication>
#include <QEventLoop>
#include <QVector>

#include <algorithm>

namespace {

// The canvas of the window's picture: the picture's pixels are made when the first shape
// is drawn, not before (a run that draws nothing never needs them).
class TPictureCanvas final : public TCanvas {
public:
  explicit TPictureCanvas(TImage &aImage) : TCanvas(aImage.CanvasTarget()), fImage(aImage) {}

  void Ellipse(int aLeft, int aTop, int aRight, int aBottom) override {
    fImage.MakePicture();
    TCanvas::Ellipse(aLeft, aTop, aRight, aBottom);
  }
  void FillRect(int aLeft, int aTop, int aRight, int aBottom) override {
    fImage.MakePicture();
    TCanvas::FillRect(aLeft, aTop, aRight, aBottom);
  }
  void FrameRect(int aLeft, int aTop, int aRight, int aBottom) override {
    fImage.MakePicture();
    TCanvas::FrameRect(aLeft, aTop, aRight, aBottom);
  }
  void RoundRect(int aLeft, int aTop, int aRight, int aBottom, int aCornerW,
                 int aCornerH) override {
    fImage.MakePicture();
    TCanvas::RoundRect(aLeft, aTop, aRight, aBottom, aCornerW, aCornerH);
  }

private:
  TImage &fImage;
};

} // namespace

class TRunMover::TDrawHost final : public IDrawHost {
public:
  explicit TDrawHost(TRunMover &aMover) : fMover(aMover) {}

  // Read from the worker's own thread, once per move.
  int ShapeIndex() override { return fMover.fGraph.ShapeIndex(); }
  TPoint CanvasToScreen(TPoint aCanvasPoint) override {
    const QPoint at = fMover.fImage.mapToGlobal(QPoint(aCanvasPoint.X, aCanvasPoint.Y));
    return TPoint{at.x(), at.y()};
  }
  IPointerBackEnd &Pointer() override { return *fMover.fPointer; }
  void SetWaveState(bool aIncreaseWave, int aLastPenSize) override {
    fMover.fIncreaseWave = aIncreaseWave;
    fMover.fLastPenSize = aLastPenSize;
  }
  TChangeColor *HostChangeColor() override { return fMover.fGraph.ChangeColor(); }
  void CopyChangeColor(TChangeColor *aFrom, TChangeColor *aTo) override {
    fMover.fGraph.CopyChangeColor(aFrom, aTo);
  }
  void SetColorControls(bool aExt) override { fMover.fGraph.SetColorControls(aExt); }
  void RemoveCanvasPopup() override { fMover.fImage.SetPopupMenu(nullptr); }
  bool PointerOnBareCanvas(const TPoint &aScreenPoint) override {
    if (fMover.fClicksHeld)
      return false; // the screen was locked meanwhile: nothing is clicked
    // A question of the program's own opened meanwhile and may stand over the canvas:
    // the click would answer it.
    if (QGuiApplication::modalWindow())
      return false;
    TImage &canvas = fMover.fImage;
    if (!Pointer().KnowsPosition()) {
      // Where the pointer stands shows only in this program's own pointer events: it is
      // over the window when the window saw it enter, and the topmost widget there is the
      // one under the last position the window was told.
      const std::optional<QPoint> seen = fMover.fSeen->Inside();
      return canvas.isVisible() && seen && fMover.fWindow.childAt(*seen) == &canvas;
    }
    const QPoint local = canvas.mapFromGlobal(QPoint(aScreenPoint.X, aScreenPoint.Y));
    // Off the canvas is the frame, the title or the menu bar; on it, a child is a control.
    return canvas.isVisible() && canvas.rect().contains(local) && !canvas.childAt(local);
  }
  bool PointerReached(const TPoint &aScreenPoint) override {
    if (Pointer().KnowsPosition())
      return true;
    // A few pixels of slack: the steps are sent in the desktop's device units, rounded.
    constexpr int Slack = 3;
    const std::optional<QPoint> seen = fMover.fSeen->Inside();
    return seen && (fMover.fWindow.mapToGlobal(*seen) - QPoint(aScreenPoint.X, aScreenPoint.Y))
                           .manhattanLength() <= Slack;
  }
  void CanvasChanged(const QRect &aRect) override { fMover.fImage.PictureChanged(aRect); }
  void CanvasDrawn() override { fMover.fImage.ShowChanges(); }

  // Workers launched and not yet waited for (freed ones read null).
  QVector<QPointer<TDrawPointsLineThread>> Workers;
  // Set while the mover waits for its workers: no new one is launched meanwhile.
  bool Waiting = false;

  bool AnyRunning() const {
    for (const auto &worker : Workers)
      if (worker && !worker->HasEnded())
        return true;
    return false;
  }

private:
  TRunMover &fMover;
};

TRunMover::TRunMover(TImage &aImage, TGraphPanel &aGraph, TOptionPanel &aOptions,
                     QWidget &aWindow)
    : fImage(aImage), fGraph(aGraph), fOptions(aOptions), fWindow(aWindow) {
  fCanvas = std::make_unique<TPictureCanvas>(fImage);
  // A run draws a shape per point, and the picture is shown only every few milliseconds:
  // the shapes in between are written together, each pixel once.
  fCanvas->SetHoldBack(true);
  fImage.SetCanvas(fCanvas.get());
  fDrawHost = std::make_unique<TDrawHost>(*this);
  fSeen = new TWindowPointer(fWindow);
}

TRunMover::~TRunMover() {
  // A worker's steps run on the window: it must be gone first.
  StopWorkerAndWait();
  fImage.SetCanvas(nullptr); // the canvas goes before the widget
}

void TRunMover::StopMove(bool aTakeBack) {
  if (!fLineThread)
    return; // already told to stop and let go
  fLineThread->SetStopMove(true);
  if (!aTakeBack)
    return;
  fPt = fLineThread->EndPoint();
  fIncreaseWave = fLineThread->IncreaseWave();
  fLastPenSize = fLineThread->LastPenSize();
  fLineThread = nullptr; // busy until its end notification
}

bool TRunMover::LaunchMove() {
  // Where moves cannot reach the desktop a run counts its time only: nothing is
  // launched, drawn or counted.
  if (fDrawHost->Waiting || !fPointer->Reaches())
    return false;
  // A question of the program's own is open (the close question, the colour dialog, an
  // input box, the Summary): the pointer stays with the user who answers it.
  if (QGuiApplication::modalWindow())
    return false;
  if (fManner.Nudge) {
    // The pointer stays where it is: nothing is walked, drawn or clicked.
    if (!fPointer->Nudge())
      return false;
    if (fManner.PressKey)
      fPointer->TapKey(fManner.Key);
    return true;
  }
  const TPoint endPoint{RandomRange(5, fImage.width() - 10), RandomRange(16, fImage.height() - 10)};
  // The walk goes over the canvas: a start point off it (the first one is set from the
  // window's place at start) is taken to its nearest point on it.
  TPoint start{std::clamp(fPt.X, 0, std::max(0, fImage.width() - 1)),
               std::clamp(fPt.Y, 0, std::max(0, fImage.height() - 1))};
  if (!fPointer->KnowsPosition()) {
    // Moves by steps start where the pointer really is; with the pointer outside the
    // window and no way to bring it in, the move only keeps the session active.
    const TWalkStart walk = PrepareStepWalk(fImage, *fPointer, start, fSeen->Inside());
    if (walk.Kind == TWalkStart::Nowhere)
      return true;
    start = walk.From;
  }
  std::vector<TPoint> path;
  if (fManner.Curved) {
    // Bent to either side by up to 0.6 of half the line's length, within the canvas.
    const double bend = (RandomRange(0, 2001) - 1000) / 1000.0 * 0.6;
    const TPoint control = CurveControlPoint(start, endPoint, bend, 5, 16, fImage.width() - 10,
                                             fImage.height() - 10);
    path = CurvedPathPoints(start, control, endPoint);
  }
  // Workers that ended without being waited for have freed themselves.
  fDrawHost->Workers.removeIf([](const QPointer<TDrawPointsLineThread> &w) { return w.isNull(); });

  const QPoint corner = fWindow.frameGeometry().topLeft();
  auto *worker = new TDrawPointsLineThread(
      fCanvas.get(), start, endPoint, TPoint{corner.x(), corner.y()}, fGraph.ChangeColor(),
      fGraph.RandomPen(), fGraph.GraphDemo(), fOptions.MoveDelay(), fOptions.ClickAfterMove(),
      fGraph.WavePen(), fIncreaseWave, fLastPenSize, fDrawHost.get(), std::move(path));
  // The worker already runs, but its end notification comes through this (main) thread,
  // which does not return to its event loop before this connection is made.
  connect(worker, &TDrawPointsLineThread::Terminated, this, &TRunMover::LineThreadTerminated);
  fLineThread = worker;
  fDrawHost->Workers.append(worker);
  fThreadRunning = true;
  fPt = endPoint; // the next move starts where this one is meant to end
  return true;
}

void TRunMover::LineThreadTerminated(QObject *) {
  fThreadRunning = false;
  // After the walk (and its click): the key for sessions where motion alone does not count.
  if (fManner.PressKey && !fClicksHeld && !fDrawHost->Waiting)
    fPointer->TapKey(fManner.Key);
}

void TRunMover::StopWorkerAndWait() {
  TDrawHost *host = fDrawHost.get();
  if (!host || host->Waiting)
    return;
  host->Waiting = true;
  for (const auto &worker : std::as_const(host->Workers))
    if (worker && !worker->HasEnded())
      worker->SetStopMove(true);

  // Each step of a worker runs on this thread, so blocking here would stall it for good:
  // keep the events flowing until every worker has sent its end notification.
  QEventLoop loop;
  for (const auto &worker : std::as_const(host->Workers)) {
    if (worker && !worker->HasEnded()) {
      connect(worker, &TDrawPointsLineThread::Terminated, &loop, &QEventLoop::quit);
      connect(worker, &QObject::destroyed, &loop, &QEventLoop::quit);
    }
  }
  while (host->AnyRunning())
    loop.exec();

  // After its end notification a worker touches nothing of the window and only returns,
  // so waiting for its thread cannot deadlock. Free it now rather than at a later pass of
  // the event loop, which may never come once the window is gone.
  const auto workers = std::exchange(host->Workers, {});
  for (const auto &worker : workers) {
    if (worker) {
      worker->wait();
      delete worker.data();
    }
  }
  host->Waiting = false;
}
