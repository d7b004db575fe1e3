// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11Pointer.h"

#include "SharedDisplay.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

// The X headers after Qt's: they define macros (Bool, Status) that Qt's headers refuse.
#include "XExtensionCalls.h"

QPoint X11DevicePoint(const QPoint &aPoint) {
  // No screen is scaled: both systems are the same (the common case, and a walk asks
  // for every point).
  if (!qGuiApp || qGuiApp->devicePixelRatio() == 1.0)
    return aPoint;
  // The screen of our own window under the point: logical screen areas can leave gaps
  // between them, but a point of the window belongs to the window's screen.
  QScreen *screen = nullptr;
  for (QWindow *window : QGuiApplication::topLevelWindows()) {
    if (window->isVisible() && window->frameGeometry().contains(aPoint)) {
      screen = window->screen();
      break;
    }
  }
  if (!screen)
    screen = QGuiApplication::screenAt(aPoint);
  if (!screen)
    screen = QGuiApplication::primaryScreen();
  if (!screen)
    return aPoint;
  // A screen keeps its top-left corner in both systems; only its extent is scaled.
  const QPoint origin = screen->geometry().topLeft();
  const QPointF offset = QPointF(aPoint - origin) * screen->devicePixelRatio();
  return origin + offset.toPoint();
}

TX11Pointer::TX11Pointer(const char *aDisplayName)
    : fConnection(std::make_unique<TX11Connection>(aDisplayName)) {
  if (!fConnection->Display())
    fConnection.reset();
}

bool TX11Pointer::Ok() const {
  // XTest is opened and asked for at the first use (the first move of the first run),
  // not when the program starts.
  if (!fChecked) {
    fChecked = true;
    fCalls = XTestCalls();
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (fConnection && fCalls &&
        fCalls->QueryExtension(fConnection->Display(), &eventBase, &errorBase, &major, &minor))
      fDisplay = fConnection->Display();
  }
  return fDisplay != nullptr;
}

TX11Pointer::~TX11Pointer() {
  if (fDisplay && fLentKeyCode) {
    // The lent key code goes back to having no symbol.
    KeySym none = NoSymbol;
    XChangeKeyboardMapping(fDisplay, static_cast<KeyCode>(fLentKeyCode), 1, &none, 1);
    XSync(fDisplay, False);
  }
}

void TX11Pointer::SetCursorPos(int aX, int aY) {
  if (!Ok())
    return;
  // XTest moves in device pixels; the position comes in the desktop's logical pixels.
  const QPoint device = X11DevicePoint(QPoint(aX, aY));
  // -1: the screen the pointer is on; the position is absolute on that screen.
  fCalls->FakeMotionEvent(fDisplay, -1, device.x(), device.y(), CurrentTime);
  // Wait until the server has taken it, so the pointer is there when this returns.
  XSync(fDisplay, False);
}

void TX11Pointer::SendCursorPos(int aX, int aY) {
  if (!Ok())
    return;
  const QPoint device = X11DevicePoint(QPoint(aX, aY));
  fCalls->FakeMotionEvent(fDisplay, -1, device.x(), device.y(), CurrentTime);
}

void TX11Pointer::Push() {
  // Out to the server now, so a walk is seen as it goes; no waiting for it.
  if (fDisplay)
    XFlush(fDisplay);
}

bool TX11Pointer::Flush() {
  if (fDisplay)
    XSync(fDisplay, False);
  return true;
}

void TX11Pointer::mouse_event(std::uint32_t aFlags) {
  if (!Ok())
    return;
  // Presses before releases, left before right, as the flags are listed.
  struct {
    std::uint32_t Flag;
    unsigned Button;
    Bool Press;
  } const steps[] = {{MOUSEEVENTF_LEFTDOWN, Button1, True},
                     {MOUSEEVENTF_LEFTUP, Button1, False},
                     {MOUSEEVENTF_RIGHTDOWN, Button3, True},
                     {MOUSEEVENTF_RIGHTUP, Button3, False}};
  bool sent = false;
  for (const auto &step : steps) {
    if (aFlags & step.Flag) {
      fCalls->FakeButtonEvent(fDisplay, step.Button, step.Press, CurrentTime);
      sent = true;
    }
  }
  if (sent)
    XSync(fDisplay, False);
}

bool TX11Pointer::Nudge() {
  if (!Ok())
    return false;
  Window root = 0;
  Window child = 0;
  int x = 0, y = 0, winX = 0, winY = 0;
  unsigned mask = 0;
  if (!XQueryPointer(fDisplay, DefaultRootWindow(fDisplay), &root, &child, &x, &y, &winX, &winY,
                     &mask))
    return false; // the pointer is on another screen of the display
  // Towards the inside, so the step is never lost at the screen's left edge.
  const int step = x > 0 ? -1 : 1;
  fCalls->FakeMotionEvent(fDisplay, -1, x + step, y, CurrentTime);
  fCalls->FakeMotionEvent(fDisplay, -1, x, y, CurrentTime);
  XSync(fDisplay, False);
  return true;
}

// A keymap without the key (Xvfb's has no F15) lends it a key code that has no symbol,
// for as long as this back end lives.
KeyCode TX11Pointer::LendKeyCode(unsigned long aKeySym) {
  int low = 0, high = 0, perCode = 0;
  XDisplayKeycodes(fDisplay, &low, &high);
  KeySym *map = XGetKeyboardMapping(fDisplay, static_cast<KeyCode>(low), high - low + 1, &perCode);
  if (!map)
    return 0;
  KeyCode spare = 0;
  for (int code = high; code >= low && !spare; --code) {
    bool empty = true;
    for (int i = 0; i < perCode && empty; ++i)
      empty = map[(code - low) * perCode + i] == NoSymbol;
    if (empty)
      spare = static_cast<KeyCode>(code);
  }
  XFree(map);
  if (!spare)
    return 0;
  KeySym symbol = aKeySym;
  XChangeKeyboardMapping(fDisplay, spare, 1, &symbol, 1);
  XSync(fDisplay, False);
  fLentKeyCode = spare;
  fLentKeySym = aKeySym;
  return spare;
}

bool TX11Pointer::TapKey(TQuietKey aKey) {
  if (!Ok())
    return false;
  const KeySym symbol = QuietKeySym(aKey);
  KeyCode code = XKeysymToKeycode(fDisplay, symbol);
  if (code == 0 && fLentKeyCode != 0 && fLentKeySym == symbol)
    code = fLentKeyCode;
  else if (code == 0 && fLentKeyCode == 0)
    code = LendKeyCode(symbol);
  if (code == 0)
    return false;
  fCalls->FakeKeyEvent(fDisplay, code, True, CurrentTime);
  fCalls->FakeKeyEvent(fDisplay, code, False, CurrentTime);
  XSync(fDisplay, False);
  return true;
}
