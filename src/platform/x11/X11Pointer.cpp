#include "X11Pointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

TX11Pointer::TX11Pointer(const char *aDisplayName) {
  Display *display = XOpenDisplay(aDisplayName);
  if (!display)
    return;
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
    XCloseDisplay(display);
    return;
  }
  fDisplay = display;
}

TX11Pointer::~TX11Pointer() {
  if (fDisplay)
    XCloseDisplay(fDisplay);
}

void TX11Pointer::SetCursorPos(int aX, int aY) {
  if (!fDisplay)
    return;
  // -1: the screen the pointer is on; the position is absolute on that screen.
  XTestFakeMotionEvent(fDisplay, -1, aX, aY, CurrentTime);
  // Wait until the server has taken it, so the pointer is there when this returns.
  XSync(fDisplay, False);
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
