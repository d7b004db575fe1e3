// SPDX-License-Identifier: GPL-3.0-or-later
#include "PrivateBus.h"
#include "TestEnv.h"
#include "dbus/IdleInhibitor.h"

#include <QSignalSpy>

#include <memory>

class TestIdleInhibitor : public QObject {
  Q_OBJECT

  TPrivateBus fDaemon;
  QString fAddress;

  // A fresh pair of connections for each test: the listeners' side and the program's.
  QDBusConnection Connect(const QString &aName) {
    // connectToBus hands back the existing connection when a name is already in use, so the
    // counter keeps the names apart: "desktop1" and "program2" in the first test, "desktop3" and
    // "program4" in the next.
    return QDBusConnection::connectToBus(fAddress, aName + QString::number(++fCount));
  }
  int fCount = 0;

private slots:
  void initTestCase() {
    fAddress = fDaemon.Start();
    if (fAddress.isEmpty())
      QSKIP("dbus-daemon would not start");
  }

  void heldDuringRunAndReleasedAfter() {
    QDBusConnection desktop = Connect(QStringLiteral("desktop"));
    TScreenSaverListener saver;
    QVERIFY(Publish(desktop, &saver, QStringLiteral("org.freedesktop.ScreenSaver"),
                    QStringLiteral("/org/freedesktop/ScreenSaver")));

    TIdleInhibitor inhibitor(Connect(QStringLiteral("program")));
    inhibitor.Hold(QStringLiteral("A run is active"));
    QTRY_VERIFY(inhibitor.Held());
    QCOMPARE(inhibitor.Holder(), QStringLiteral("org.freedesktop.ScreenSaver"));
    QCOMPARE(saver.Calls.size(), 1);
    QCOMPARE(saver.Calls[0].Method, QStringLiteral("Inhibit"));
    // The desktop names what holds it by the application ID, as it knows the program.
    QCOMPARE(saver.Calls[0].Args[0].toString(), QStringLiteral("example.fenwo_paint.FenwoPaint"));
    QCOMPARE(saver.Calls[0].Args[1].toString(), QStringLiteral("A run is active"));

    inhibitor.Hold(QStringLiteral("again")); // already held: nothing more is asked
    inhibitor.Release();
    QVERIFY(!inhibitor.Held());
    QTRY_COMPARE(saver.Calls.size(), 2);
    QCOMPARE(saver.Calls[1].Method, QStringLiteral("UnInhibit"));
    QCOMPARE(saver.Calls[1].Args[0].toUInt(), saver.NextCookie);
    desktop.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
  }

  void gnomeSessionManagerWithTheIdleFlag() {
    QDBusConnection desktop = Connect(QStringLiteral("desktop"));
    TSessionManagerListener manager;
    QVERIFY(Publish(desktop, &manager, QStringLiteral("org.gnome.SessionManager"),
                    QStringLiteral("/org/gnome/SessionManager")));

    TIdleInhibitor inhibitor(Connect(QStringLiteral("program")));
    inhibitor.Hold(QStringLiteral("A run is active"));
    QTRY_VERIFY(inhibitor.Held());
    QCOMPARE(inhibitor.Holder(), QStringLiteral("org.gnome.SessionManager"));
    QCOMPARE(manager.Calls.size(), 1);
    QCOMPARE(manager.Calls[0].Args[0].toString(), QStringLiteral("example.fenwo_paint.FenwoPaint"));
    QCOMPARE(manager.Calls[0].Args[3].toUInt(), 8u); // inhibit the session being marked idle
    inhibitor.Release();
    QTRY_COMPARE(manager.Calls.size(), 2);
    QCOMPARE(manager.Calls[1].Method, QStringLiteral("Uninhibit"));
    QCOMPARE(manager.Calls[1].Args[0].toUInt(), 7u);
    desktop.unregisterService(QStringLiteral("org.gnome.SessionManager"));
  }

  void releasedBeforeTheAnswerCameStillGivesItBack() {
    QDBusConnection desktop = Connect(QStringLiteral("desktop"));
    TScreenSaverListener saver;
    QVERIFY(Publish(desktop, &saver, QStringLiteral("org.freedesktop.ScreenSaver"),
                    QStringLiteral("/org/freedesktop/ScreenSaver")));

    TIdleInhibitor inhibitor(Connect(QStringLiteral("program")));
    inhibitor.Hold(QStringLiteral("A run is active"));
    inhibitor.Release(); // the answer is still on its way
    QTRY_COMPARE(saver.Calls.size(), 2);
    QCOMPARE(saver.Calls[1].Method, QStringLiteral("UnInhibit"));
    QVERIFY(!inhibitor.Held());
    desktop.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
  }

  // The window closed during a run while the answer to Inhibit was on its way: what the
  // service granted is given back all the same.
  void goneBeforeTheAnswerCameStillGivesItBack() {
    QDBusConnection desktop = Connect(QStringLiteral("desktop"));
    TScreenSaverListener saver;
    QVERIFY(Publish(desktop, &saver, QStringLiteral("org.freedesktop.ScreenSaver"),
                    QStringLiteral("/org/freedesktop/ScreenSaver")));

    auto inhibitor = std::make_unique<TIdleInhibitor>(Connect(QStringLiteral("program")));
    inhibitor->Hold(QStringLiteral("A run is active"));
    inhibitor.reset();
    QTRY_COMPARE(saver.Calls.size(), 2);
    QCOMPARE(saver.Calls[0].Method, QStringLiteral("Inhibit"));
    QCOMPARE(saver.Calls[1].Method, QStringLiteral("UnInhibit"));
    QCOMPARE(saver.Calls[1].Args[0].toUInt(), saver.NextCookie);
    desktop.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
  }

  void noServiceIsReported() {
    TIdleInhibitor inhibitor(Connect(QStringLiteral("program")));
    // Attached before Hold, so a signal emitted during that call would be counted too.
    QSignalSpy unavailable(&inhibitor, &TIdleInhibitor::Unavailable);
    inhibitor.Hold(QStringLiteral("A run is active"));
    QTRY_COMPARE(unavailable.size(), 1);
    QVERIFY(!inhibitor.Held());
  }
};

FENWO_TEST_MAIN(TestIdleInhibitor)
#include "tst_idleinhibitor.moc"
