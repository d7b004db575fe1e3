// SPDX-License-Identifier: GPL-3.0-or-later
#include "XPointer.h"

#include <X11/Xlib.h>

namespace fenwo::test {

QPoint XPointerPos() {
  Display *display = XOpenDisplay(nullptr);
  if (!display)
    return QPoint(-1, -1);
  Window root = 0, child = 0;
  int rootX = 0, rootY = 0, winX = 0, winY = 0;
  unsigned mask = 0;
  // Xlib fills every output, so all need a variable, though only the root coordinates are used.
  XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &winX,
                &winY, &mask);
  XCloseDisplay(display);
  return QPoint(rootX, rootY);
}

bool XWarpPointerTo(const QPoint &aAt) {
  Display *display = XOpenDisplay(nullptr);
  if (!display)
    return false;
  // The root window as destination makes the coordinates absolute.
  XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, aAt.x(), aAt.y());
  // Waits until the server has handled the warp, so the pointer has moved before the caller goes
  // on.
  XSync(display, False);
  XCloseDisplay(display);
  return true;
}

bool XMovePointerBy(const QPoint &aBy) {
  Display *display = XOpenDisplay(nullptr);
  if (!display)
    return false;
  // Without a destination window the coordinates are an offset: from (100, 50), (5, -3) leads to
  // (105, 47).
  XWarpPointer(display, None, None, 0, 0, 0, 0, aBy.x(), aBy.y());
  XSync(display, False);
  XCloseDisplay(display);
  return true;
}

} // namespace fenwo::test
