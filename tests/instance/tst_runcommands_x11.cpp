// SPDX-License-Identifier: GPL-3.0-or-later
// The real program on the test's X server driven from the command line by second
// processes: --start makes the pointer move, --status says running, --stop ends the run
// with one record (found in the log after a termination signal stores it); with no
// instance --status ends at once with status 3 and --start starts the program with a run.
#include "TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>

namespace {

struct TRun {
  int ExitCode = -1;
  QString Out;
  QString Err;
  qint64 Ms = 0;
};

QString Tool(const QString &aProgram, const QStringList &aArgs) {
  QProcess p;
  p.start(aProgram, aArgs);
  if (!p.waitForFinished(10000))
    p.kill();
  return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

QString PointerAt() { return Tool("xdotool", {"getmouselocation"}).section(' ', 0, 1); }

} // namespace

class TestRunCommandsX11 : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> fRoot;
  QList<QProcess *> fProcesses;

  QString Runtime() const { return fRoot->filePath("runtime"); }
  QString SocketPath() const {
    return Runtime() + "/TavlekC816DF43-1F18-46F1-B5B7-7D5CCD1F7381.sock";
  }
  QProcessEnvironment Env() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", Runtime());
    env.insert("XDG_DATA_HOME", fRoot->filePath("data"));
    env.insert("XDG_CONFIG_HOME", fRoot->filePath("config"));
    env.insert("HOME", fRoot->filePath("home"));
    env.insert("QT_QPA_PLATFORM", "xcb");
    return env;
  }

  QProcess *StartInstance(const QStringList &aArgs) {
    auto *p = new QProcess(this);
    p->setProcessEnvironment(Env());
    p->start(FENWO_EXE, aArgs);
    fProcesses << p;
    if (!p->waitForStarted(10000))
      qWarning() << "could not start" << FENWO_EXE;
    return p;
  }

  bool Up(QProcess *aProcess) {
    return QTest::qWaitFor([&] {
      return QFileInfo::exists(SocketPath()) &&
             !Tool("xdotool", {"search", "--onlyvisible", "--pid", QString::number(aProcess->processId())})
                  .isEmpty();
    }, 20000);
  }

  // A second start of the program that carries a command, to its end.
  TRun Command(const QStringList &aArgs) {
    QProcess p;
    p.setProcessEnvironment(Env());
    QElapsedTimer clock;
    clock.start();
    p.start(FENWO_EXE, aArgs);
    TRun run;
    if (!p.waitForFinished(20000)) {
      p.kill();
      p.waitForFinished();
    }
    run.Ms = clock.elapsed();
    run.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.Out = QString::fromLocal8Bit(p.readAllStandardOutput());
    run.Err = QString::fromLocal8Bit(p.readAllStandardError());
    return run;
  }

  int LogRecords() {
    int count = -1;
    {
      QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "check");
      db.setDatabaseName(fRoot->filePath("data/FenwoPaint/FenwoPaint.db"));
      if (db.open()) {
        QSqlQuery q(db);
        if (q.exec("SELECT COUNT(*) FROM TAVLEKLOG") && q.next())
          count = q.value(0).toInt();
      }
    }
    QSqlDatabase::removeDatabase("check");
    return count;
  }

  void Terminate(QProcess *aProcess) {
    ::kill(pid_t(aProcess->processId()), SIGTERM);
    QVERIFY(aProcess->waitForFinished(20000));
    QCOMPARE(aProcess->exitCode(), 0);
  }

private slots:
  void init() {
    fRoot = std::make_unique<QTemporaryDir>();
    for (const char *sub : {"runtime", "data", "config", "home"})
      QDir(fRoot->path()).mkpath(sub);
    QFile::setPermissions(Runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A move every second, no stop time.
    QFile ini(fRoot->filePath("config/Tavlek.conf"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[General]\nInterval=1\nEndTimeSet=0\n");
  }
  void cleanup() {
    for (QProcess *p : fProcesses) {
      if (p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(10000);
      }
      delete p;
    }
    fProcesses.clear();
    fRoot.reset();
  }

  void noInstance_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("status") << "--status";
    QTest::newRow("stop") << "--stop";
    QTest::newRow("toggle") << "--toggle";
  }
  void noInstance() {
    QFETCH(QString, command);
    const TRun run = Command({command});
    QCOMPARE(run.ExitCode, 3);
    QVERIFY2(run.Err.contains("not running"), qPrintable(run.Err));
    QVERIFY(run.Out.isEmpty());
    // At once: well before the 5 s a command may wait for a running instance.
    QVERIFY2(run.Ms < 2500, qPrintable(QString::number(run.Ms)));
  }

  void badSwitchesEndWithStatus2() {
    const TRun run = Command({"--start", "--for", "25:00"});
    QCOMPARE(run.ExitCode, 2);
    QVERIFY2(run.Err.contains("'25:00'") && run.Err.contains("--help"), qPrintable(run.Err));
  }

  void startStatusStopFromSecondProcesses() {
    QProcess *instance = StartInstance({});
    QVERIFY(Up(instance));
    QTest::qWait(1500);
    const QString before = PointerAt();
    QCOMPARE(PointerAt(), before); // nothing moves it while no run is on

    TRun run = Command({"--start"});
    QCOMPARE(run.ExitCode, 0);
    QTRY_VERIFY_WITH_TIMEOUT(PointerAt() != before, 10000);

    run = Command({"--status"});
    QCOMPARE(run.ExitCode, 0);
    QVERIFY2(QRegularExpression("^running\t00:00:\\d\\d\t\\d+\n$").match(run.Out).hasMatch(),
             qPrintable(run.Out));

    run = Command({"--stop"});
    QCOMPARE(run.ExitCode, 0);
    run = Command({"--status"});
    QCOMPARE(run.ExitCode, 0);
    QVERIFY2(run.Out.startsWith("stopped\t"), qPrintable(run.Out));
    const int moves = run.Out.trimmed().section('\t', 2).toInt();
    QVERIFY2(moves >= 1, qPrintable(run.Out));
    const QString stoppedAt = PointerAt();
    QTest::qWait(2500);
    QCOMPARE(PointerAt(), stoppedAt); // the run is over

    // The instance ends on a termination signal and stores its records: one run.
    Terminate(instance);
    QCOMPARE(LogRecords(), 1);
  }

  // --minimized: in the tray when there is one, shown when there is none, and shown when
  // the tray goes away.
  void minimizedKeepsTheWindowInTheTray() {
    // The visible main window of a process (its tray icon is a window of its own).
    const auto mainWindows = [](QProcess *aProcess) {
      QStringList found;
      const QString pid = QString::number(aProcess->processId());
      for (const QString &w : Tool("xdotool", {"search", "--onlyvisible", "--pid", pid}).split('\n', Qt::SkipEmptyParts))
        if (Tool("xdotool", {"getwindowname", w}).startsWith("Fenwo Paint - v"))
          found << w;
      return found;
    };
    QProcess *noTray = StartInstance({"--minimized"});
    QTRY_VERIFY_WITH_TIMEOUT(!mainWindows(noTray).isEmpty(), 20000);
    Terminate(noTray);

    QProcess trayer;
    trayer.start("trayer", {"--edge", "bottom", "--align", "right", "--widthtype", "request",
                            "--height", "32"});
    if (!trayer.waitForStarted(10000))
      QSKIP("trayer would not start");
    QTRY_VERIFY_WITH_TIMEOUT(!Tool("xdotool", {"search", "--classname", "trayer"}).isEmpty(),
                             10000);
    QTest::qWait(500);
    QProcess *inTray = StartInstance({"--minimized", "--start"});
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(SocketPath()), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(Command({"--status"}).Out.startsWith("running\t"), 10000);
    QTest::qWait(1500);
    QVERIFY(mainWindows(inTray).isEmpty()); // hidden, with a run on
    Terminate(inTray); // a termination signal ends it also while it is hidden
    inTray = StartInstance({"--minimized"});
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(SocketPath()), 20000);
    QTest::qWait(1500);
    QVERIFY(mainWindows(inTray).isEmpty());
    trayer.terminate();
    trayer.waitForFinished(10000);
    QTRY_VERIFY_WITH_TIMEOUT(!mainWindows(inTray).isEmpty(), 15000); // never left without a way back
    Terminate(inTray);
  }

  void startWithoutInstanceStartsTheProgramWithARun() {
    QProcess *started = StartInstance({"--start"});
    QVERIFY(Up(started));
    QTRY_VERIFY_WITH_TIMEOUT(Command({"--status"}).Out.startsWith("running\t"), 10000);
    TRun run = Command({"--toggle"});
    QCOMPARE(run.ExitCode, 0);
    QVERIFY(Command({"--status"}).Out.startsWith("stopped\t"));
    Terminate(started);
    QCOMPARE(LogRecords(), 1);
  }
};

FENWO_X_TEST_MAIN(TestRunCommandsX11)
#include "tst_runcommands_x11.moc"
