// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the pointer-move worker needs of the main window. Every call runs on the main
// thread (the worker hands its steps over and waits).

#include "StructUnit.h"

class IPointerBackEnd;
class TCanvas;
class TChangeColor;

class IDrawHost {
public:
  virtual ~IDrawHost() = default;
  // The selected index of the shape list, -1 when nothing is selected.
  virtual int ShapeIndex() = 0;
  // Where a point of the canvas lies on the screen (the units of SetCursorPos), read
  // afresh: the pointer walks exactly over what is drawn.
  virtual TPoint CanvasToScreen(TPoint aCanvasPoint) = 0;
  virtual IPointerBackEnd &Pointer() = 0;
  // Hand-back: the wave state and the colour object go back to the window.
  virtual void SetWaveState(bool aIncreaseWave, int aLastPenSize) = 0;
  virtual TChangeColor *HostChangeColor() = 0;
  virtual void CopyChangeColor(TChangeColor *aFrom, TChangeColor *aTo) = 0;
  virtual void SetColorControls(bool aExt) = 0;
  // Click step: no context menu on the canvas.
  virtual void RemoveCanvasPopup() = 0;
  // Whether the pointer, put at aScreenPoint (the units of SetCursorPos), stands on the
  // bare canvas. A click anywhere else would work the program's own controls.
  virtual bool PointerOnBareCanvas(const TPoint &aScreenPoint) = 0;
  // Whether the pointer, as this program last saw it, stands within a few pixels of
  // aScreenPoint. Back ends that move by steps send them without waiting, so the window
  // learns of the last ones later; until it has, a click would land where the pointer
  // really is, which may be off the canvas or on a control.
  virtual bool PointerReached(const TPoint &aScreenPoint) = 0;
  // The picture changed inside aRect; the canvas widget repaints it at its own pace.
  virtual void CanvasChanged(const QRect &aRect) = 0;
  // A drawing move has drawn its last shape: what changed is shown now, not at the
  // canvas's pace.
  virtual void CanvasDrawn() = 0;
};
