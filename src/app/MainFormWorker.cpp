// The main window's side of the pointer-move worker: the canvas on ImgMain's picture, the
// draw host through which the worker's steps reach this window, launching a worker, and
// waiting for one at close.
#include "MainForm.h"

#include "Canvas.h"
#include "DrawHost.h"
#include "DrawLineThread.h"
#include "Image.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QComboBox>
#include <QEventLoop>
#include <QPointer>
#include <QVector>

namespace {

class TMainFormDrawHost final : public IDrawHost {
public:
  explicit TMainFormDrawHost(TMainFormTavlek *aForm) : fForm(aForm) {}

  int ShapeIndex() override { return fForm->cbShape ? fForm->cbShape->currentIndex() : -1; }
  TPoint WindowTopLeft() override {
    const QPoint corner = fForm->frameGeometry().topLeft();
    return TPoint{corner.x(), corner.y()};
  }
  IPointerBackEnd &Pointer() override { return fForm->OwnInputPointer(); }
  void SetWaveState(bool aIncreaseWave, int aLastPenSize) override {
    fForm->SetIncreaseWave(aIncreaseWave);
    fForm->SetLastPenSize(aLastPenSize);
  }
  TChangeColor *HostChangeColor() override { return fForm->ChangeColor(); }
  void CopyChangeColor(TChangeColor *aFrom, TChangeColor *aTo) override {
    fForm->CopyChangeColor(aFrom, aTo);
  }
  void SetColorControls(bool aExt) override { fForm->SetColorControls(aExt); }
  void RemoveCanvasPopup() override { fForm->ImgMain->SetPopupMenu(nullptr); }
  bool PointerOnBareCanvas(const TPoint &aScreenPoint) override {
    TImage *canvas = fForm->ImgMain;
    if (!Pointer().KnowsPosition()) {
      // Where the pointer stands shows only in this program's own pointer events: it is
      // over the window when the window saw it enter, and the topmost widget there is the
      // one under the last position the window was told.
      return canvas->isVisible() && fForm->underMouse() &&
             QApplication::widgetAt(QCursor::pos()) == canvas;
    }
    const QPoint local = canvas->mapFromGlobal(QPoint(aScreenPoint.X, aScreenPoint.Y));
    // Off the canvas is the frame, the title or the menu bar; on it, a child is a control.
    return canvas->isVisible() && canvas->rect().contains(local) && !canvas->childAt(local);
  }
  void CanvasChanged(const QRect &aRect) override { fForm->ImgMain->PictureChanged(aRect); }
  void CanvasDrawn() override { fForm->ImgMain->ShowChanges(); }

  // Workers launched from this window and not yet waited for (freed ones read null).
  QVector<QPointer<TDrawPointsLineThread>> Workers;
  // Set while the window waits for its workers: no new one is launched meanwhile.
  bool Waiting = false;

  bool AnyRunning() const {
    for (const auto &worker : Workers)
      if (worker && !worker->HasEnded())
        return true;
    return false;
  }

private:
  TMainFormTavlek *fForm;
};

TMainFormDrawHost *HostOf(const std::unique_ptr<IDrawHost> &aHost) {
  return static_cast<TMainFormDrawHost *>(aHost.get());
}

} // namespace

void TMainFormTavlek::CreateWorkerSupport() {
  fCanvas = std::make_unique<TCanvas>(&ImgMain->Picture());
  // A run draws a shape per point, and the picture is shown only every few milliseconds:
  // the shapes in between are written together, each pixel once.
  fCanvas->SetHoldBack(true);
  ImgMain->SetCanvas(fCanvas.get());
  fDrawHost = std::make_unique<TMainFormDrawHost>(this);
}

bool TMainFormTavlek::LaunchWorker(const TPoint &aEndPoint) {
  TMainFormDrawHost *host = HostOf(fDrawHost);
  if (host->Waiting)
    return false;
  // Workers that ended without being waited for have freed themselves.
  host->Workers.removeIf([](const QPointer<TDrawPointsLineThread> &w) { return w.isNull(); });

  const QPoint corner = frameGeometry().topLeft();
  TClickAfterMove click = cmNone;
  if (cbMouseClick) {
    if (cbMouseClick->currentIndex() == 1)
      click = cmLeft;
    else if (cbMouseClick->currentIndex() == 2)
      click = cmRigth;
  }
  const bool randomPen = chkRandomPen && chkRandomPen->isChecked();
  const bool moveDelay = chkMoveDelay && chkMoveDelay->isChecked();
  const bool wavePen = fSizeRow.chkChange && fSizeRow.chkChange->isChecked();

  auto *worker = new TDrawPointsLineThread(
      fCanvas.get(), fPt, aEndPoint, TPoint{corner.x(), corner.y()}, fChangeColor, randomPen,
      fGraphDemo, moveDelay, click, wavePen, fIncreaseWave, fLastPenSize, fDrawHost.get());
  // The worker already runs, but its end notification comes through this (main) thread,
  // which does not return to its event loop before this connection is made.
  connect(worker, &TDrawPointsLineThread::Terminated, this,
          &TMainFormTavlek::LineThreadTerminated);
  fLineThread = worker;
  host->Workers.append(worker);
  fThreadRunning = true;
  return true;
}

void TMainFormTavlek::StopWorkerAndWait() {
  TMainFormDrawHost *host = HostOf(fDrawHost);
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

  // After its end notification a worker touches nothing of this window and only returns,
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
