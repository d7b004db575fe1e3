// SPDX-License-Identifier: GPL-3.0-or-later
// The GNOME idle reader against a private session bus (dbus-daemon) on which the test
// plays the shell's idle monitor: GNOME itself cannot run here.

#include "MutterIdleReader.h"

#include <QDBusConnection>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

class TIdleMonitorStandIn : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.gnome.Mutter.IdleMonitor")

public:
  qulonglong Idle = 0;

public slots:
  qulonglong GetIdletime() { return Idle; }
};

class TstMutterIdle : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void cleanupTestCase();
  void readsTheShellsIdleTime();

private:
  QProcess fBus;
  QString fAddress;
};

void TstMutterIdle::initTestCase() {
  if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
    QSKIP("dbus-daemon is not installed");
  fBus.start(QStringLiteral("dbus-daemon"),
             {QStringLiteral("--session"), QStringLiteral("--nofork"),
              QStringLiteral("--print-address")});
  QVERIFY(fBus.waitForStarted(10000));
  QTRY_VERIFY_WITH_TIMEOUT(fBus.canReadLine(), 10000);
  fAddress = QString::fromUtf8(fBus.readLine()).trimmed();
  QVERIFY(!fAddress.isEmpty());
}

void TstMutterIdle::cleanupTestCase() {
  fBus.terminate();
  if (!fBus.waitForFinished(5000))
    fBus.kill();
}

void TstMutterIdle::readsTheShellsIdleTime() {
  QDBusConnection client = QDBusConnection::connectToBus(fAddress, QStringLiteral("client"));
  QVERIFY(client.isConnected());
  TMutterIdleReader reader(client);

  // No shell on the bus: no reading, and a reason.
  QString error;
  QVERIFY(!reader.Probe(&error));
  QVERIFY(error.contains(QStringLiteral("org.gnome.Mutter.IdleMonitor")));
  QVERIFY(!reader.IdleMs());

  QDBusConnection shell = QDBusConnection::connectToBus(fAddress, QStringLiteral("shell"));
  TIdleMonitorStandIn monitor;
  monitor.Idle = 4321;
  QVERIFY(shell.registerObject(QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"), &monitor,
                               QDBusConnection::ExportAllSlots));
  QVERIFY(shell.registerService(QStringLiteral("org.gnome.Mutter.IdleMonitor")));

  // The shell answers from its own thread's event loop: ask from a helper thread.
  std::optional<qint64> read;
  bool probed = false;
  QThread *asker = QThread::create([&] {
    probed = reader.Probe(nullptr);
    read = reader.IdleMs();
  });
  asker->start();
  QTRY_VERIFY_WITH_TIMEOUT(asker->isFinished(), 10000);
  delete asker;
  QVERIFY(probed);
  QCOMPARE(read, std::optional<qint64>(4321));

  // The shell goes away (as when it restarts): the reading fails, not the program.
  shell.unregisterService(QStringLiteral("org.gnome.Mutter.IdleMonitor"));
  QVERIFY(!reader.IdleMs());
  QDBusConnection::disconnectFromBus(QStringLiteral("shell"));
  QDBusConnection::disconnectFromBus(QStringLiteral("client"));
}

QTEST_GUILESS_MAIN(TstMutterIdle)
#include "tst_mutteridle.moc"
