// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A session bus of the test's own (a real dbus-daemon), and listeners on it that stand
// in for the desktop's screensaver and session manager and record what they are asked.

#include "TestEnv.h"

#include <QApplication>
#include <QDBusConnection>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QVector>
#include <QtTest>
#include <cstdio>

class TPrivateBus {
public:
  // Starts the daemon; an empty address when it would not start.
  QString Start() {
    fDaemon.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"),
                   QStringLiteral("--print-address")});
    if (!fDaemon.waitForStarted(5000) || !fDaemon.waitForReadyRead(10000))
      return {};
    return QString::fromUtf8(fDaemon.readLine()).trimmed();
  }
  ~TPrivateBus() {
    fDaemon.terminate();
    fDaemon.waitForFinished(5000);
  }

private:
  QProcess fDaemon;
};

struct TInhibitCall {
  QString Method;
  QVariantList Args;
};

// org.freedesktop.ScreenSaver's inhibit calls.
class TScreenSaverListener : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
  QVector<TInhibitCall> Calls;
  uint NextCookie = 41;

public slots:
  uint Inhibit(const QString &aApp, const QString &aReason) {
    Calls.append({QStringLiteral("Inhibit"), {aApp, aReason}});
    return ++NextCookie;
  }
  void UnInhibit(uint aCookie) { Calls.append({QStringLiteral("UnInhibit"), {aCookie}}); }
};

// GNOME's session manager's inhibit calls.
class TSessionManagerListener : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.gnome.SessionManager")

public:
  QVector<TInhibitCall> Calls;

public slots:
  uint Inhibit(const QString &aApp, uint aWindow, const QString &aReason, uint aFlags) {
    Calls.append({QStringLiteral("Inhibit"), {aApp, aWindow, aReason, aFlags}});
    return 7;
  }
  void Uninhibit(uint aCookie) { Calls.append({QStringLiteral("Uninhibit"), {aCookie}}); }
};

// Puts a listener on the bus under its service name.
inline bool Publish(QDBusConnection &aBus, QObject *aListener, const QString &aService,
                    const QString &aPath) {
  return aBus.registerObject(aPath, aListener, QDBusConnection::ExportAllSlots) &&
         aBus.registerService(aService);
}

// QTEST_MAIN for tests whose session bus is a private bus of their own: it must be in
// place before anything connects to the session bus.
#define FENWO_PRIVATE_BUS_TEST_MAIN(TestObject)                                            \
  int main(int argc, char **argv) {                                                        \
    fenwo::test::IsolateUserFolders();                                                     \
    TPrivateBus bus;                                                                       \
    const QString address = bus.Start();                                                   \
    if (address.isEmpty()) {                                                               \
      std::fprintf(stderr, "dbus-daemon would not start\n");                               \
      return 77;                                                                           \
    }                                                                                      \
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toLocal8Bit());                            \
    QApplication app(argc, argv);                                                          \
    app.setAttribute(Qt::AA_Use96Dpi, true);                                               \
    TestObject tc;                                                                         \
    QTEST_SET_MAIN_SOURCE_PATH                                                             \
    return QTest::qExec(&tc, argc, argv);                                                  \
  }
