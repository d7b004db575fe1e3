// SPDX-License-Identifier: GPL-3.0-or-later
// The informational switches, answered by the real program: without a display, without
// touching the instance lock of a running instance.

#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TstCommandLine : public QObject {
  Q_OBJECT

private slots:
  void init();
  void answers_data();
  void answers();
  void helpLeavesTheInstanceLockAlone();

private:
  // Runs the program with no display and the user folders in a temporary folder.
  QProcess *Run(const QStringList &aArgs);
  QTemporaryDir fHome;
};

void TstCommandLine::init() { QVERIFY(fHome.isValid()); }

QProcess *TstCommandLine::Run(const QStringList &aArgs) {
  auto *process = new QProcess(this);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  env.insert(QStringLiteral("HOME"), fHome.path());
  env.insert(QStringLiteral("XDG_DATA_HOME"), fHome.filePath(QStringLiteral("data")));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), fHome.filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("XDG_STATE_HOME"), fHome.filePath(QStringLiteral("state")));
  QDir(fHome.path()).mkpath(QStringLiteral("run"));
  QFile::setPermissions(fHome.filePath(QStringLiteral("run")),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), fHome.filePath(QStringLiteral("run")));
  process->setProcessEnvironment(env);
  process->start(QStringLiteral(FENWO_EXE), aArgs);
  return process;
}

void TstCommandLine::answers_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<QStringList>("expected"); // lines that must appear, in this order

  const QStringList help = {QStringLiteral("/MonitorNum=NN"), QStringLiteral("/DEFAULT"),
                            QStringLiteral("/DIAG"), QStringLiteral("--help"),
                            QStringLiteral("--version"), QStringLiteral("Other parameters are ignored."),
                            QStringLiteral("data/FenwoPaint/FenwoPaint.db"),
                            QStringLiteral("state/FenwoPaint"),
                            QStringLiteral("config/Tavlek.conf"),
                            QStringLiteral("config/autostart/example.fenwo_paint.FenwoPaint.desktop")};
  QTest::newRow("help") << QStringList{QStringLiteral("--help")} << help;
  QTest::newRow("help among ignored") << QStringList{QStringLiteral("/DIAG"), QStringLiteral("--help")}
                                      << help;
  QTest::newRow("version")
      << QStringList{QStringLiteral("--version")} << QStringList{QStringLiteral("Fenwo Paint 1.9.3.1\n")};
}

void TstCommandLine::answers() {
  QFETCH(QStringList, args);
  QFETCH(QStringList, expected);
  QProcess *process = Run(args);
  // With no display, a start that tried to open a window would fail instead.
  QVERIFY(process->waitForFinished(30000));
  QCOMPARE(process->exitStatus(), QProcess::NormalExit);
  QCOMPARE(process->exitCode(), 0);
  const QString out = QString::fromLocal8Bit(process->readAllStandardOutput());
  qsizetype at = 0;
  for (const QString &line : expected) {
    const qsizetype found = out.indexOf(line, at);
    QVERIFY2(found >= 0, qPrintable(QStringLiteral("missing \"%1\" in:\n%2").arg(line, out)));
    at = found + line.size();
  }
  if (args.contains(QStringLiteral("--version")))
    QCOMPARE(out, expected.first());
  // Nothing was created in the user's folders.
  QVERIFY(!QFileInfo::exists(fHome.filePath(QStringLiteral("data/FenwoPaint"))));
  QVERIFY(!QFileInfo::exists(fHome.filePath(QStringLiteral("state/FenwoPaint"))));
  QVERIFY(!QFileInfo::exists(fHome.filePath(QStringLiteral("config/Tavlek.conf"))));
  QCOMPARE(QDir(fHome.filePath(QStringLiteral("run"))).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
           QStringList());
}

void TstCommandLine::helpLeavesTheInstanceLockAlone() {
  // A lock held by "another instance": a start that looked at it would try a hand-off
  // with /MonitorNum and fail to find the listener, or take over a stale lock.
  QDir(fHome.path()).mkpath(QStringLiteral("run"));
  const QString lockPath =
      fHome.filePath(QStringLiteral("run/TavlekC816DF43-1F18-46F1-B5B7-7D5CCD1F7381.lock"));
  QLockFile lock(lockPath);
  QVERIFY(lock.tryLock());
  const QDateTime before = QFileInfo(lockPath).lastModified();
  QProcess *process = Run({QStringLiteral("/MonitorNum=01"), QStringLiteral("--help")});
  QVERIFY(process->waitForFinished(30000));
  QCOMPARE(process->exitCode(), 0);
  QVERIFY(QString::fromLocal8Bit(process->readAllStandardOutput()).contains(QStringLiteral("--version")));
  QCOMPARE(QString::fromLocal8Bit(process->readAllStandardError()), QString());
  QVERIFY(lock.isLocked());
  QCOMPARE(QFileInfo(lockPath).lastModified(), before);
}

QTEST_GUILESS_MAIN(TstCommandLine)
#include "tst_commandline.moc"
