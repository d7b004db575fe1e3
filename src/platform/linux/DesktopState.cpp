// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesktopState.h"

#include "PointerChoice.h"
#include "dbus/LockWatcher.h"
#include "dbus/PowerWatcher.h"

#include <QDBusConnection>

TSessionLockWatch *CreateSessionLockWatch(QObject *aParent) {
  // The X server's screen saver counts only in an X11 session (under Wayland, Xwayland's
  // is not the desktop's).
  const bool x11 = !TSessionInfo::FromEnvironment().IsWayland() &&
                   !qEnvironmentVariableIsEmpty("DISPLAY");
  return new TLockWatcher(QDBusConnection::systemBus(), QDBusConnection::sessionBus(), x11,
                          aParent);
}

TPowerSourceWatch *CreatePowerSourceWatch(QObject *aParent) {
  return new TPowerWatcher(QDBusConnection::systemBus(), aParent);
}
