// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A draw host and a canvas that remember what the worker's steps did to them, and a
// helper that runs one move to its end while the test's event loop answers the steps.

#include "Canvas.h"
#include "ChangeColor.h"
#include "DrawHost.h"
#include "DrawLineThread.h"

#include <QCoreApplication>
#include <QImage>
#include <QPointer>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <QThread>
#include <functional>

// Every shape the worker asks for, with the pen and brush in force at that moment.
class TRecordingCanvas : public TCanvas {
public:
  struct TShape {
    QString Op; // "Ellipse", "FillRect", "FrameRect" or "RoundRect"
    QRect Box;  // left, top, right, bottom as given (right and bottom excluded)
    int CornerW = 0;
    int CornerH = 0;
    int PenWidth = 0;
    TBrushStyle Brush = TBrushStyle::bsSolid;
    TColor PenColor = 0;
    TColor BrushColor = 0;
    // Half the width of the box: the worker's r at that point.
    int R() const { return Box.width() / 2; }
  };

  explicit TRecordingCanvas(QImage *aImage) : TCanvas(aImage) {}

  void Ellipse(int l, int t, int r, int b) override {
    Record(QStringLiteral("Ellipse"), l, t, r, b);
    TCanvas::Ellipse(l, t, r, b);
  }
  void FillRect(int l, int t, int r, int b) override {
    Record(QStringLiteral("FillRect"), l, t, r, b);
    TCanvas::FillRect(l, t, r, b);
  }
  void FrameRect(int l, int t, int r, int b) override {
    Record(QStringLiteral("FrameRect"), l, t, r, b);
    TCanvas::FrameRect(l, t, r, b);
  }
  void RoundRect(int l, int t, int r, int b, int w, int h) override {
    Record(QStringLiteral("RoundRect"), l, t, r, b, w, h);
    TCanvas::RoundRect(l, t, r, b, w, h);
  }

  QList<TShape> Shapes;

private:
  void Record(const QString &aOp, int l, int t, int r, int b, int w = 0, int h = 0) {
    // QRect(QPoint, QPoint) includes its bottom-right corner; keep the excluded edges.
    Shapes.append({aOp, QRect(l, t, r - l, b - t), w, h, PenWidth(), BrushStyle(), PenColor(),
                   BrushColor()});
  }
};

template <typename TPointer> class TFakeDrawHost : public IDrawHost {
public:
  int Shape = 0;
  TPoint Corner{100, 200};
  TPointer PointerBackEnd;
  TChangeColor *WindowColor = nullptr;

  // What happened, in order, as short words: "shape", "point", "wave", "copy",
  // "controls", "popup", "changed".
  QStringList Log;
  bool IncreaseWave = false;
  int LastPenSize = -1;
  TChangeColor *CopiedFrom = nullptr;
  TChangeColor *CopiedTo = nullptr;
  bool ControlsExt = true;
  // Every call was made on the main thread.
  bool OnMainThread = true;

  int ShapeIndex() override {
    Note(QStringLiteral("shape"));
    return Shape;
  }
  // The canvas's origin on the screen.
  TPoint CanvasToScreen(TPoint aPoint) override {
    Note(QStringLiteral("point"));
    return TPoint{Corner.X + aPoint.X, Corner.Y + aPoint.Y};
  }
  IPointerBackEnd &Pointer() override { return PointerBackEnd; }
  void SetWaveState(bool aIncreaseWave, int aLastPenSize) override {
    Note(QStringLiteral("wave"));
    IncreaseWave = aIncreaseWave;
    LastPenSize = aLastPenSize;
  }
  TChangeColor *HostChangeColor() override { return WindowColor; }
  void CopyChangeColor(TChangeColor *aFrom, TChangeColor *aTo) override {
    Note(QStringLiteral("copy"));
    CopiedFrom = aFrom;
    CopiedTo = aTo;
  }
  void SetColorControls(bool aExt) override {
    Note(QStringLiteral("controls"));
    ControlsExt = aExt;
  }
  void RemoveCanvasPopup() override { Note(QStringLiteral("popup")); }
  // Screen points over which the window would refuse the click; empty: the bare canvas
  // everywhere.
  QList<QPoint> OffCanvas;
  QList<QPoint> ClickAsked;
  bool PointerOnBareCanvas(const TPoint &aScreenPoint) override {
    const QPoint p(aScreenPoint.X, aScreenPoint.Y);
    ClickAsked.append(p);
    return !OffCanvas.contains(p);
  }
  // The window's own pointer events arrive late: the position is seen only on the
  // ReachedOnAsk-th asking (1: at once; 0: never). Whether the back end had been flushed
  // by then is noted.
  int ReachedOnAsk = 1;
  int ReachAsked = 0;
  bool FlushedBeforeAsk = false;
  std::function<bool()> Flushed;
  bool PointerReached(const TPoint &) override {
    ++ReachAsked;
    if (ReachAsked == 1 && Flushed)
      FlushedBeforeAsk = Flushed();
    return ReachedOnAsk != 0 && ReachAsked >= ReachedOnAsk;
  }
  void CanvasChanged(const QRect &) override { ++Changes; }
  void CanvasDrawn() override { DrawnAfter.append(Changes); }
  // How many changes were reported, and how many had been when each move said it had
  // drawn its last shape.
  int Changes = 0;
  QList<int> DrawnAfter;

private:
  void Note(const QString &aWhat) {
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
      OnMainThread = false;
    Log.append(aWhat);
  }
};

// Waits for the end notification of aWorker and for the worker to free itself. Answers
// false when either did not come within the time limit.
inline bool WaitForEnd(TDrawPointsLineThread *aWorker, int aTimeoutMs = 10000) {
  QPointer<TDrawPointsLineThread> guard(aWorker);
  QSignalSpy ended(aWorker, &TDrawPointsLineThread::Terminated);
  if (!ended.wait(aTimeoutMs))
    return false;
  QDeadlineTimer deadline(aTimeoutMs);
  while (guard && !deadline.hasExpired())
    QTest::qWait(5);
  return guard.isNull();
}
