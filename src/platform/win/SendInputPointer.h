// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pointer back end of Windows: SendInput with absolute coordinates over the whole
// virtual desktop, so a point on any monitor is reached. The events go through the
// system's input queue like a real mouse's, so they reset its idle time too.

#include "PointerBackEnd.h"

#include <QPoint>
#include <QRect>

// The absolute coordinate SendInput takes (0..65535 across the virtual desktop) for a
// device pixel aPixel of a desktop whose span on that axis starts at aOrigin and is aSize
// pixels long: the pixel's own cell, not its neighbour's, whatever the rounding.
int AbsoluteInputCoordinate(int aPixel, int aOrigin, int aSize);

// Maps a point in Qt's logical pixels (window geometry, QCursor::pos) to the system's
// device pixels, with the scale and origin of the screen under the point.
QPoint WindowsDevicePoint(const QPoint &aPoint);

class TSendInputPointer : public IPointerBackEnd {
public:
  void SetCursorPos(int aX, int aY) override;
  void mouse_event(std::uint32_t aFlags) override;
  bool Nudge() override;
  bool TapKey(TQuietKey aKey) override;
  bool HasKeyboard() const override { return true; }
  std::string Name() const override { return "SendInput (Windows)"; }
  bool Reaches() const override { return true; }

  // Puts the pointer at a point of the virtual desktop in device pixels; false when the
  // system refused the input (another desktop, a higher integrity window in front).
  static bool MoveToDevicePoint(const QPoint &aDevice);
};
