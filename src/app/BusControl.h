// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program on the session bus: it owns the bus name of its application ID (queued
// behind an instance that owns it already) and offers, at the path of that ID,
//  - org.freedesktop.Application: Activate (the window comes up), ActivateAction with
//    start, stop, toggle, summary, statistics and the launcher's MonitorNN actions, Open;
//  - example.fenwo_paint.FenwoPaint.Run: Start, Stop, Toggle and the properties Running,
//    Duration (seconds), Moves and NextMove (seconds to the next move, -1 when none is
//    coming), whose changes are told by PropertiesChanged at most once a second.
// Commands go through the same handling as the command line's --start, --stop and
// --toggle; the properties are what --status prints. The session bus admits only this
// user's programs, so a caller is not asked for more.

#include <QDBusConnection>
#include <QDBusContext>
#include <QElapsedTimer>
#include <QObject>
#include <QVariantMap>

class QTimer;
class TMainFormTavlek;

inline constexpr char kRunInterface[] = "example.fenwo_paint.FenwoPaint.Run";

class TBusControl final : public QObject, protected QDBusContext {
  Q_OBJECT

public:
  TBusControl(TMainFormTavlek &aWindow, const QDBusConnection &aBus);
  ~TBusControl() override;

  // The object is on the bus (the name may still be queued behind another instance).
  bool Published() const { return fPublished; }
  static QString ObjectPath();

  // The interfaces' calls; the adaptors hand them over.
  void Activate();
  void ActivateAction(const QString &aName);
  void Start();
  void Stop();
  void Toggle();
  bool Running() const;
  uint Duration() const;
  uint Moves() const;
  int NextMove() const;

private:
  void StateMayHaveChanged();
  void SendChanges();
  QVariantMap Properties() const;
  void Refuse(const QString &aText);

  TMainFormTavlek &fWindow;
  QDBusConnection fBus;
  bool fPublished = false;
  QVariantMap fToldState;
  QTimer *fChangeTimer = nullptr;
  QElapsedTimer fSinceTold;
};
