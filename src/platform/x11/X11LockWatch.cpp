// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11LockWatch.h"

#include <QSocketNotifier>

// The X headers after Qt's: they define macros that Qt's headers refuse.
#include "XExtensionCalls.h"

#include <X11/Xatom.h>

// Joins two sources, the server's saver and xscreensaver's root window property, into one locked
// state. The constructor subscribes to both and reads their present state; after that the socket
// notifier runs ReadEvents, which updates the two flags and lets Update emit a change.
TX11LockWatch::TX11LockWatch(const char *aDisplayName, QObject *aParent) : QObject(aParent) {
  fDisplay = XOpenDisplay(aDisplayName);
  if (!fDisplay)
    return;
  const Window root = DefaultRootWindow(fDisplay);
  if (const TXScreenSaverCalls *calls = XScreenSaverCalls()) {
    int errorBase = 0;
    if (calls->QueryExtension(fDisplay, &fSaverEventBase, &errorBase)) {
      // Selected before the state is queried: a change between the two calls then arrives as an
      // event and is not lost.
      calls->SelectInput(fDisplay, root, ScreenSaverNotifyMask);
      XScreenSaverInfo info{};
      if (calls->QueryInfo(fDisplay, root, &info))
        fServerSaver = info.state == ScreenSaverOn || info.state == ScreenSaverCycle;
    } else {
      // Keeps ReadEvents from matching saver events when the server lacks the extension.
      fSaverEventBase = -1;
    }
  }
  // The event mask is this connection's own: Qt's selection on the root window stays.
  XSelectInput(fDisplay, root, PropertyChangeMask);
  fStatusAtom = XInternAtom(fDisplay, "_SCREENSAVER_STATUS", False);
  fLockAtom = XInternAtom(fDisplay, "LOCK", False);
  fBlankAtom = XInternAtom(fDisplay, "BLANK", False);
  ReadXScreenSaverStatus();
  // The state found at the start is the baseline, not a change to announce.
  fLocked = Locked();
  fNotifier = std::make_unique<QSocketNotifier>(ConnectionNumber(fDisplay), QSocketNotifier::Read);
  connect(fNotifier.get(), &QSocketNotifier::activated, this, &TX11LockWatch::ReadEvents);
  // Events that came with the replies above wait in the queue already.
  ReadEvents();
}

TX11LockWatch::~TX11LockWatch() {
  // The notifier goes first, since it watches the socket that XCloseDisplay closes.
  fNotifier.reset();
  if (fDisplay)
    XCloseDisplay(fDisplay);
}

void TX11LockWatch::ReadXScreenSaverStatus() {
  // xscreensaver keeps [state, time, ...] there: LOCK or BLANK while it shows, 0 else.
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char *data = nullptr;
  // Cleared first, so a deleted or malformed property counts as not locked.
  fXScreenSaver = false;
  if (XGetWindowProperty(fDisplay, DefaultRootWindow(fDisplay), fStatusAtom, 0, 3, False,
                         XA_INTEGER, &type, &format, &count, &after, &data) == Success &&
      data) {
    if (type == XA_INTEGER && format == 32 && count >= 1) {
      // Xlib hands out format 32 items as longs, even where a long has 64 bits.
      const unsigned long state = reinterpret_cast<const unsigned long *>(data)[0];
      fXScreenSaver = state == fLockAtom || state == fBlankAtom;
    }
    XFree(data);
  }
}

void TX11LockWatch::ReadEvents() {
  // Emptied fully: events already in Xlib's queue would not wake the notifier again.
  while (XPending(fDisplay) > 0) {
    XEvent event;
    XNextEvent(fDisplay, &event);
    if (event.type == PropertyNotify && event.xproperty.atom == fStatusAtom)
      ReadXScreenSaverStatus();
    else if (fSaverEventBase >= 0 && event.type == fSaverEventBase + ScreenSaverNotify) {
      const auto &notify = reinterpret_cast<const XScreenSaverNotifyEvent &>(event);
      fServerSaver = notify.state == ScreenSaverOn || notify.state == ScreenSaverCycle;
    }
  }
  Update();
}

void TX11LockWatch::Update() {
  const bool locked = Locked();
  // With one flag already true, the other turning true leaves Locked() as it was, so no second
  // signal goes out.
  if (locked == fLocked)
    return;
  fLocked = locked;
  emit LockedChanged(locked);
}
