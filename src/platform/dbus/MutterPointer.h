// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// GNOME (mutter) on Wayland: the compositor's own remote-control interface on the
// session bus, org.gnome.Mutter.RemoteDesktop. No dialog. A session is opened for a run
// and closed when it stops (GNOME Shell shows that a program controls the desktop while
// one is open). Before the first run (a back end used on its own), a move opens one. Motions and buttons are sent without waiting for a reply: a reply
// costs about half a millisecond and sometimes much longer. A walk's steps are gathered
// and sent as one motion a frame (about 60 a second), so the pointer still moves
// smoothly while the bus carries a call per frame, not per pixel.

#include "PointerBackEnd.h"
#include "RelativeSteps.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QTimer>

class TMutterPointer : public QObject, public IPointerBackEnd {
  Q_OBJECT

public:
  // Null when mutter does not answer on the session bus; no session is opened yet.
  static std::unique_ptr<TMutterPointer> Start();
  // The same on a given bus (tests, benchmarks).
  static std::unique_ptr<TMutterPointer> Start(const QDBusConnection &aBus);
  ~TMutterPointer() override;

  void SetCursorPos(int aX, int aY) override;
  // A walk's step: joins the motion sent at the end of the frame.
  void SendCursorPos(int aX, int aY) override;
  void SetStepOrigin(int aX, int aY) override;
  void BeginRun() override;
  void EndRun() override;
  // A session is open now.
  bool SessionOpen() const { return !fSessionPath.isEmpty(); }
  void mouse_event(std::uint32_t aFlags) override;
  // One pixel right and back, as relative motions.
  bool Nudge() override;
  // NotifyKeyboardKeysym: mutter maps the keysym to a key of its own keymap.
  bool TapKey(TQuietKey aKey) override;
  bool HasKeyboard() const override { return !fClosed; }
  std::string Name() const override;
  bool KnowsPosition() const override { return false; }
  bool Reaches() const override { return !fClosed; }

  // Sends a motion by an offset in pixels.
  void MoveBy(double aDx, double aDy);
  // One round trip: mutter handles the calls of a connection in order.
  bool Flush() override;

private slots:
  void SessionClosed();

private:
  TMutterPointer(const QDBusConnection &aBus, int aVersion);
  // Opens a session when none is open; false when GNOME refused one (or ended it) this run.
  bool EnsureSession();
  void CloseSession();
  void Send(const QString &aMethod, const QVariantList &aArgs);
  // Sends the steps gathered since the last motion, if any.
  void SendGathered();

  QDBusConnection fBus;
  QString fSessionPath; // empty while no session is open
  bool fRunsSeen = false;
  bool fInRun = false;
  int fVersion = 0;
  bool fClosed = false;
  TRelativeSteps fSteps;
  int fGatheredX = 0;
  int fGatheredY = 0;
  QTimer fFrame;
};
