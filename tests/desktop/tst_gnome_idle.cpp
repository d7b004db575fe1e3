// SPDX-License-Identifier: GPL-3.0-or-later
// On a headless GNOME compositor (scripts/rig-gnome.sh): the back end chosen for the
// session is mutter's RemoteDesktop, and a run keeps GNOME's own idle time low, whether
// the window is a native Wayland client or an X11 client through Xwayland.
#include "MainForm.h"
#include "Parts.h"
#include "ScriptedPrompt.h"
#include "TestEnv.h"

#include <QCheckBox>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QSpinBox>

#include <atomic>
#include <chrono>
#include <limits>
#include <thread>

namespace {

// GNOME's idle time in milliseconds, or -1.
qint64 GnomeIdleMs() {
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.gnome.Mutter.IdleMonitor"),
      QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"),
      QStringLiteral("org.gnome.Mutter.IdleMonitor"), QStringLiteral("GetIdletime"));
  const QDBusReply<quint64> reply = QDBusConnection::sessionBus().call(call);
  return reply.isValid() ? static_cast<qint64>(reply.value()) : -1;
}

// The remote-desktop sessions mutter holds open (GNOME Shell shows each to the user).
int OpenRemoteDesktopSessions() {
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.gnome.Mutter.RemoteDesktop"),
      QStringLiteral("/org/gnome/Mutter/RemoteDesktop/Session"),
      QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"));
  const QDBusReply<QString> reply = QDBusConnection::sessionBus().call(call);
  return reply.isValid() ? static_cast<int>(reply.value().count(QStringLiteral("<node name="))) : 0;
}

} // namespace

class TestGnomeIdle : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    if (qEnvironmentVariable("XDG_CURRENT_DESKTOP") != QLatin1String("GNOME") ||
        GnomeIdleMs() < 0)
      QSKIP("needs the headless GNOME rig (scripts/rig-gnome.sh)");
  }

  // Nothing moves: the idle time grows past five seconds.
  void idleGrowsWithoutTheProgram() {
    QTRY_VERIFY_WITH_TIMEOUT(GnomeIdleMs() > 5000, 15000);
  }

  void runAtIntervalOneKeepsIdleLow() {
    TScriptedPrompt prompt;
    TMainFormDeps deps;
    deps.Args = {QStringLiteral("/DEFAULT")};
    deps.Prompt = &prompt; // the real pointer back end of the session
    TMainFormTavlek window(std::move(deps));
    QVERIFY2(QString::fromStdString(window.Pointer().Name()).startsWith(QStringLiteral("GNOME")),
             window.Pointer().Name().c_str());
    window.show();
    Ctl<QCheckBox>(window, "chkStopTime")->setChecked(false);
    Ctl<QSpinBox>(window, "seInterval")->setValue(1);
    QVERIFY(GnomeIdleMs() > 5000);
    // The remote-desktop session is opened for the run, not for the program.
    QCOMPARE(OpenRemoteDesktopSessions(), 0);

    window.Session().ToggleRun();
    QCOMPARE(OpenRemoteDesktopSessions(), 1);
    QVERIFY(prompt.Calls.isEmpty()); // the moves reach this desktop: nothing to say
    // The first move comes a second after the start.
    QTRY_VERIFY_WITH_TIMEOUT(GnomeIdleMs() < 1500, 5000);
    // Read from a thread of its own, so that a slow answer never holds up the window's
    // event loop, which runs the moves.
    std::atomic<qint64> worst{0};
    std::atomic<bool> done{false};
    std::thread reader([&] {
      while (!done.load()) {
        const qint64 idle = GnomeIdleMs();
        worst.store(idle < 0 ? std::numeric_limits<qint64>::max() : std::max(worst.load(), idle));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    });
    QTest::qWait(10000);
    done.store(true);
    reader.join();
    window.Session().ToggleRun();
    QTRY_COMPARE(OpenRemoteDesktopSessions(), 0); // closed with the run
    const int moves = window.Session().SumArr().constFirst().MoveCount;
    qInfo("worst GNOME idle time during 10 s of a run at interval 1: %lld ms, %d moves",
          worst.load(), moves);
    QVERIFY2(worst.load() < 1500, QByteArray::number(worst.load()).constData());
    // A tick that finds the previous move still under way launches none.
    QVERIFY(moves >= 4);
  }
};

FENWO_TEST_MAIN(TestGnomeIdle)
#include "tst_gnome_idle.moc"
