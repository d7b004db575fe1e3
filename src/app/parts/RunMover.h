// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The moves of a run: launches the pointer-move worker towards a random point of the
// canvas, with the pen of the graph panel and the options of the option panel, and is
// the worker's view of the window (its draw host). It owns the canvas operations on the
// canvas image's picture.

#include "RunSession.h"
#include "StructUnit.h"

#include <QObject>
#include <QPointer>
#include <memory>

class IDrawHost;
class TCanvas;
class TDrawPointsLineThread;
class TGraphPanel;
class TImage;
class TOptionPanel;
class TWindowPointer;

// How a tick keeps the session active: the visible walk (straight or curved) or a
// one-pixel nudge, and a quiet key pressed after each move.
struct TMoveManner {
  bool Nudge = false;
  bool Curved = false;
  bool PressKey = false;
  TQuietKey Key = TQuietKey::F15;
};

class TRunMover final : public QObject, public IRunMover {
  Q_OBJECT

public:
  // aWindow gives the window corner; every part must outlive the mover's workers.
  TRunMover(TImage &aImage, TGraphPanel &aGraph, TOptionPanel &aOptions, QWidget &aWindow);
  ~TRunMover() override;
  // The pointer the moves and clicks go through.
  void SetPointer(IPointerBackEnd &aPointer) { fPointer = &aPointer; }
  IPointerBackEnd &Pointer() const { return *fPointer; }

  bool MoveUnderWay() const override { return fThreadRunning; }
  void StopMove(bool aTakeBack) override;
  bool LaunchMove() override;
  // Tells every worker to stop and keeps the event loop going until each one's end
  // notification has arrived; no worker is launched meanwhile.
  void StopWorkerAndWait();
  void LineThreadTerminated(QObject *aSender);

  TCanvas *Canvas() const { return fCanvas.get(); }
  // Where the next move starts, and the wave pen's state between moves.
  TPoint Pt() const { return fPt; }
  void SetPt(TPoint aValue) { fPt = aValue; }
  bool IncreaseWave() const { return fIncreaseWave; }
  void SetIncreaseWave(bool aValue) { fIncreaseWave = aValue; }
  int LastPenSize() const { return fLastPenSize; }
  void SetLastPenSize(int aValue) { fLastPenSize = aValue; }
  bool ThreadRunning() const { return fThreadRunning; }
  void SetManner(const TMoveManner &aManner) { fManner = aManner; }
  const TMoveManner &Manner() const { return fManner; }
  // While held (a locked screen), a move under way ends without its click.
  void SetClicksHeld(bool aHeld) { fClicksHeld = aHeld; }
  bool ClicksHeld() const { return fClicksHeld; }

private:
  class TDrawHost;
  friend class TDrawHost;

  TImage &fImage;
  TGraphPanel &fGraph;
  TOptionPanel &fOptions;
  QWidget &fWindow;
  IPointerBackEnd *fPointer = nullptr;
  std::unique_ptr<TCanvas> fCanvas;
  std::unique_ptr<TDrawHost> fDrawHost;
  TWindowPointer *fSeen = nullptr; // where the window saw the pointer; a child of the window
  QPointer<TDrawPointsLineThread> fLineThread;
  TPoint fPt;
  bool fIncreaseWave = true;
  int fLastPenSize = 2;
  bool fThreadRunning = false;
  bool fClicksHeld = false;
  TMoveManner fManner;
};
