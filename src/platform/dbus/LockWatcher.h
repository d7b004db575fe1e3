// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether the session is locked, from whatever tells it here: logind's LockedHint of this
// session on the system bus, the screen savers' ActiveChanged on the session bus
// (org.freedesktop.ScreenSaver, GNOME's org.gnome.ScreenSaver), and the X server's
// screen-saver state. Every source is read once at start and then followed by its
// signals; signals are taken only from the owner of each service's name.

#include "DesktopState.h"

#include <QDBusConnection>
#include <QString>

class TX11LockWatch;

class TLockWatcher final : public TSessionLockWatch {
  Q_OBJECT

public:
  // aWatchX11: also the X server of $DISPLAY (an X11 session).
  TLockWatcher(const QDBusConnection &aSystemBus, const QDBusConnection &aSessionBus,
               bool aWatchX11, QObject *aParent = nullptr);
  ~TLockWatcher() override;

  bool Locked() const override { return fLogind || fFreedesktopSaver || fGnomeSaver || fX11; }
  QString Sources() const override;

private slots:
  void LogindPropertiesChanged(const QString &aInterface, const QVariantMap &aChanged,
                               const QStringList &aInvalidated);
  void FreedesktopActiveChanged(bool aActive);
  void GnomeActiveChanged(bool aActive);

private:
  void WatchLogind();
  void FollowLogindSession(const QString &aPath);
  void ReadLockedHint();
  void AskActive(const QString &aService, const QString &aPath, bool &aFlag);
  void Update();

  QDBusConnection fSystem;
  QDBusConnection fSession;
  QString fSessionPath;
  TX11LockWatch *fX11Watch = nullptr;
  bool fLogind = false;
  bool fFreedesktopSaver = false;
  bool fGnomeSaver = false;
  bool fX11 = false;
  bool fLocked = false;
};
