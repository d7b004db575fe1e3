// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11GlobalKey.h"

#include <QMetaObject>
#include <QSocketNotifier>

// The X headers after Qt's: they define macros that Qt's headers refuse.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

// The errors of the grab requests, taken while they are sent (the handler is the
// process's; it is put back at once).
int gGrabErrors = 0;
int TakeError(Display *, XErrorEvent *aEvent) {
  if (aEvent->error_code == BadAccess)
    ++gGrabErrors;
  return 0;
}

// The X keysym of a Qt key; 0 for keys that are not offered as global keys.
KeySym KeySymOf(int aKey) {
  if (aKey >= Qt::Key_A && aKey <= Qt::Key_Z)
    return XK_a + (aKey - Qt::Key_A);
  if (aKey >= Qt::Key_0 && aKey <= Qt::Key_9)
    return XK_0 + (aKey - Qt::Key_0);
  if (aKey >= Qt::Key_F1 && aKey <= Qt::Key_F35)
    return XK_F1 + (aKey - Qt::Key_F1);
  switch (aKey) {
  case Qt::Key_Space: return XK_space;
  case Qt::Key_Pause: return XK_Pause;
  case Qt::Key_Insert: return XK_Insert;
  case Qt::Key_Delete: return XK_Delete;
  case Qt::Key_Home: return XK_Home;
  case Qt::Key_End: return XK_End;
  case Qt::Key_PageUp: return XK_Prior;
  case Qt::Key_PageDown: return XK_Next;
  case Qt::Key_ScrollLock: return XK_Scroll_Lock;
  default: return 0;
  }
}

// Caps Lock and Num Lock (Mod2 on nearly every keymap) must not keep the key from
// reaching the program.
constexpr unsigned kIgnored[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

} // namespace

TX11GlobalKey::TX11GlobalKey(const char *aDisplayName, QObject *aParent) : TGlobalKey(aParent) {
  fDisplay = XOpenDisplay(aDisplayName);
  if (!fDisplay)
    return;
  // A key held down repeats as presses only, so one press is one toggle.
  Bool supported = False;
  XkbSetDetectableAutoRepeat(fDisplay, True, &supported);
  fNotifier = std::make_unique<QSocketNotifier>(ConnectionNumber(fDisplay), QSocketNotifier::Read);
  connect(fNotifier.get(), &QSocketNotifier::activated, this, &TX11GlobalKey::ReadEvents);
}

TX11GlobalKey::~TX11GlobalKey() {
  fNotifier.reset();
  if (fDisplay) {
    Ungrab();
    XCloseDisplay(fDisplay);
  }
}

QString TX11GlobalKey::WhyUnavailable() const {
  return fDisplay ? QString() : QStringLiteral("The X display cannot be opened");
}

void TX11GlobalKey::Ungrab() {
  if (!fKeyCode)
    return;
  const Window root = DefaultRootWindow(fDisplay);
  for (unsigned extra : kIgnored)
    XUngrabKey(fDisplay, fKeyCode, fModifiers | extra, root);
  XSync(fDisplay, False);
  fKeyCode = 0;
  fModifiers = 0;
  fDown = false;
}

bool TX11GlobalKey::BindNow(const QKeySequence &aKey, QString *aWhyNot) {
  if (!fDisplay) {
    *aWhyNot = WhyUnavailable();
    return false;
  }
  Ungrab();
  if (aKey.isEmpty())
    return true;
  const QKeyCombination combination = aKey[0];
  const KeySym symbol = KeySymOf(combination.key());
  const KeyCode code = symbol ? XKeysymToKeycode(fDisplay, symbol) : 0;
  const QString text = aKey.toString(QKeySequence::NativeText);
  if (!code) {
    *aWhyNot = QStringLiteral("%1 cannot be used as a global key: choose a letter, a digit or a "
                              "function key with modifiers")
                   .arg(text);
    return false;
  }
  unsigned modifiers = 0;
  const Qt::KeyboardModifiers qt = combination.keyboardModifiers();
  if (qt & Qt::ShiftModifier)
    modifiers |= ShiftMask;
  if (qt & Qt::ControlModifier)
    modifiers |= ControlMask;
  if (qt & Qt::AltModifier)
    modifiers |= Mod1Mask;
  if (qt & Qt::MetaModifier)
    modifiers |= Mod4Mask;
  const Window root = DefaultRootWindow(fDisplay);
  XSync(fDisplay, False);
  gGrabErrors = 0;
  XErrorHandler previous = XSetErrorHandler(TakeError);
  for (unsigned extra : kIgnored)
    XGrabKey(fDisplay, code, modifiers | extra, root, False, GrabModeAsync, GrabModeAsync);
  XSync(fDisplay, False);
  XSetErrorHandler(previous);
  fKeyCode = code;
  fModifiers = modifiers;
  if (gGrabErrors > 0) {
    Ungrab();
    *aWhyNot = QStringLiteral("%1 is held by another program: choose another key").arg(text);
    return false;
  }
  return true;
}

void TX11GlobalKey::Bind(const QKeySequence &aKey) {
  QString why;
  const bool ok = BindNow(aKey, &why);
  QMetaObject::invokeMethod(this, [this, ok, why] { emit Bound(ok, why); }, Qt::QueuedConnection);
}

void TX11GlobalKey::ReadEvents() {
  while (XPending(fDisplay) > 0) {
    XEvent event;
    XNextEvent(fDisplay, &event);
    if (!fKeyCode || event.xkey.keycode != unsigned(fKeyCode))
      continue;
    if (event.type == KeyPress) {
      const bool repeat = fDown;
      fDown = true;
      if (!repeat)
        emit Activated();
    } else if (event.type == KeyRelease) {
      fDown = false;
    }
  }
}
