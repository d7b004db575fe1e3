// SPDX-License-Identifier: GPL-3.0-or-later
#include "SharedDisplay.h"

#include <QGuiApplication>
#include <QThread>

#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>

TX11Connection::TX11Connection(const char *aDisplayName) {
  // Qt's connection serves only its own thread; another thread opens one for itself.
  if (!aDisplayName && qGuiApp && QThread::currentThread() == qGuiApp->thread()) {
    if (auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
      // Only while $DISPLAY still names the server Qt talks to.
      ::Display *qt = x11->display();
      const char *wanted = std::getenv("DISPLAY");
      if (qt && wanted && std::strcmp(wanted, DisplayString(qt)) == 0) {
        fDisplay = qt;
        return;
      }
    }
  }
  fDisplay = XOpenDisplay(aDisplayName);
  fOwned = fDisplay != nullptr;
}

TX11Connection::~TX11Connection() {
  if (fOwned)
    XCloseDisplay(fDisplay);
}
