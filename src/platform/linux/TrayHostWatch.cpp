// SPDX-License-Identifier: GPL-3.0-or-later
#include "TrayHostWatch.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <qpa/qplatformnativeinterface.h>

namespace {

// Where a tray of the D-Bus kind (StatusNotifierItem) takes icons.
const char kStatusNotifierWatcher[] = "org.kde.StatusNotifierWatcher";

} // namespace

TTrayHostWatch::TTrayHostWatch(QObject *aParent) : QObject(aParent) {
  // X11: a tray takes the _NET_SYSTEM_TRAY_Sn selection and says so to every client
  // (MANAGER), and its window is destroyed when it goes; Qt's X11 platform follows both
  // once a tray has been asked for, and tells through its native interface.
  if (QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface()) {
    if (native->metaObject()->indexOfSignal("systemTrayWindowChanged(QScreen*)") >= 0)
      connect(native, SIGNAL(systemTrayWindowChanged(QScreen*)), this, SIGNAL(Changed()));
  }
  // A tray of the D-Bus kind: its watcher service comes onto or leaves the session bus.
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (bus.isConnected()) {
    auto *watcher = new QDBusServiceWatcher(QString::fromLatin1(kStatusNotifierWatcher), bus,
                                            QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &TTrayHostWatch::Changed);
  }
}
