#include "X11Pointer.h"

#include "SharedDisplay.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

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
  Display *display = fConnection->Display();
  if (!display)
    return;
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
    fConnection.reset();
    return;
  }
  fDisplay = display;
}

TX11Pointer::~TX11Pointer() = default;

void TX11Pointer::SetCursorPos(int aX, int aY) {
  if (!fDisplay)
    return;
  // XTest moves in device pixels; the position comes in the desktop's logical pixels.
  const QPoint device = X11DevicePoint(QPoint(aX, aY));
  // -1: the screen the pointer is on; the position is absolute on that screen.
  XTestFakeMotionEvent(fDisplay, -1, device.x(), device.y(), CurrentTime);
  // Wait until the server has taken it, so the pointer is there when this returns.
  XSync(fDisplay, False);
}

void TX11Pointer::SendCursorPos(int aX, int aY) {
  if (!fDisplay)
    return;
  const QPoint device = X11DevicePoint(QPoint(aX, aY));
  XTestFakeMotionEvent(fDisplay, -1, device.x(), device.y(), CurrentTime);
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
  if (!fDisplay)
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
      XTestFakeButtonEvent(fDisplay, step.Button, step.Press, CurrentTime);
      sent = true;
    }
  }
  if (sent)
    XSync(fDisplay, False);
}
