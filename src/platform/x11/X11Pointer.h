// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pointer back end of an X11 session (also XWayland): XTest motion and button
// events. They go through the server like real input, so they reset its idle time.

#include "PointerBackEnd.h"

#include <QPoint>
#include <memory>

struct _XDisplay;
struct TXTestCalls;
class TX11Connection;

// Maps a point of the desktop in Qt's logical pixels (window geometry, QCursor::pos) to
// the X server's device pixels, with the device pixel ratio and origin of the screen of
// the window under the point (else the screen under it, else the primary screen).
QPoint X11DevicePoint(const QPoint &aPoint);

class TX11Pointer : public IPointerBackEnd {
public:
  // Talks to aDisplayName, or with nullptr to $DISPLAY through Qt's connection when the
  // program runs on X11 (used then from the main thread only).
  explicit TX11Pointer(const char *aDisplayName = nullptr);
  ~TX11Pointer() override;
  TX11Pointer(const TX11Pointer &) = delete;
  TX11Pointer &operator=(const TX11Pointer &) = delete;

  // True when the display was opened and has the XTEST extension. The first call opens
  // the XTest library and asks the server (as does the first move or Reaches()).
  bool Ok() const;
  // Whether the display could be opened at all (asks nothing of the server).
  bool HasDisplay() const { return fConnection != nullptr; }

  void SetCursorPos(int aX, int aY) override;
  void SendCursorPos(int aX, int aY) override;
  void Push() override;
  bool Flush() override;
  void mouse_event(std::uint32_t aFlags) override;
  // One device pixel towards the screen's inside and back, as absolute motions.
  bool Nudge() override;
  // The key's keycode in the server's keymap; false when the keymap has none for it.
  bool TapKey(TQuietKey aKey) override;
  bool HasKeyboard() const override { return Ok(); }
  std::string Name() const override { return "XTest (X11)"; }
  bool Reaches() const override { return Ok(); }

private:
  unsigned char LendKeyCode(unsigned long aKeySym);

  std::unique_ptr<TX11Connection> fConnection;
  unsigned char fLentKeyCode = 0;
  unsigned long fLentKeySym = 0;
  // Set by the first Ok(): the display once it is known to have XTEST, and the calls.
  mutable bool fChecked = false;
  mutable _XDisplay *fDisplay = nullptr;
  mutable const TXTestCalls *fCalls = nullptr;
};

// For a session where the pointer cannot be reached.
class TNullPointer : public IPointerBackEnd {
public:
  void SetCursorPos(int, int) override {}
  void mouse_event(std::uint32_t) override {}
  bool Reaches() const override { return false; }
};
