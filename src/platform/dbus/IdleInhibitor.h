// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keeps the session from going idle while a run is active on a desktop that moves
// cannot reach. Asks org.freedesktop.ScreenSaver first, then GNOME's session manager
// with the idle flag. Every call is asynchronous: a slow or absent service never holds
// up the window. The services drop an inhibitor by themselves when its bus connection
// closes, so a crash leaves nothing behind. Compositors with neither service (sway and
// other wlroots ones) take an inhibitor on the window's Wayland surface instead, when a
// window is given and it is a Wayland client of its own; both are asked for.

#include <QDBusConnection>
#include <QObject>
#include <QString>

class QDBusPendingCallWatcher;
class QWindow;
class TWaylandIdleInhibitor;

class TIdleInhibitor : public QObject {
  Q_OBJECT

public:
  explicit TIdleInhibitor(const QDBusConnection &aBus = QDBusConnection::sessionBus(),
                          QObject *aParent = nullptr);
  // On the session bus.
  explicit TIdleInhibitor(QObject *aParent)
      : TIdleInhibitor(QDBusConnection::sessionBus(), aParent) {}
  // Gives back what is held, and what a Hold still on its way is granted.
  ~TIdleInhibitor() override;

  // The window whose Wayland surface carries the compositor's inhibitor (set once,
  // before the first Hold).
  void SetWindow(QWindow *aWindow);

  // Asks for an inhibitor (once; a second call while one is wanted does nothing).
  void Hold(const QString &aReason);
  // Gives it back, also when the answer to Hold is still on its way.
  void Release();

  bool Held() const { return fHolderIndex >= 0; }
  // The service that holds it ("org.freedesktop.ScreenSaver"), empty when none.
  QString Holder() const { return Held() ? fHolder : QString(); }
  // Hold was asked for and not released since.
  bool Wanted() const { return fWanted; }
  // The bus has not answered Hold yet.
  bool Asking() const { return fAsking; }
  // The compositor's inhibitor is on the window's surface.
  bool WaylandHeld() const;

signals:
  // A service holds the inhibitor.
  void Acquired();
  // Hold found no service that would inhibit.
  void Unavailable();

private:
  void TryService(int aIndex);
  void Answered(QDBusPendingCallWatcher *aWatcher, int aIndex);
  static void SendRelease(const QDBusConnection &aBus, int aIndex, uint aCookie);

  QDBusConnection fBus;
  QString fReason;
  bool fWanted = false;
  bool fAsking = false;
  QDBusPendingCallWatcher *fPending = nullptr; // the call to Inhibit on its way, a child
  int fPendingIndex = -1;
  uint fCookie = 0;
  int fHolderIndex = -1;
  QString fHolder;
  TWaylandIdleInhibitor *fWayland = nullptr; // a child
};
