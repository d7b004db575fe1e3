// SPDX-License-Identifier: GPL-3.0-or-later
// A termination signal closes the real program through its close path: nothing is
// asked, the run in progress is stored in the log, and the instance lock and hand-off
// socket are removed. Runs the built program on the test's X server.
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {

const QString kName = QStringLiteral("TavlekC816DF43-1F18-46F1-B5B7-7D5CCD1F7381");

QString RunTool(const QStringList &aArgs) {
  QProcess p;
  p.start(QStringLiteral("xdotool"), aArgs);
  p.waitForFinished(10000);
  return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// The first visible window of a process, or nothing within 20 s.
QString WaitForWindow(const QString &aPid) {
  QString window;
  (void)QTest::qWaitFor([&] {
    window = RunTool({"search", "--onlyvisible", "--pid", aPid}).section('\n', 0, 0);
    return !window.isEmpty();
  }, 20000);
  return window;
}

// Clicks Start: the button sits at the window's bottom-right corner.
bool ClickStart(const QString &aWindow) {
  const QString geometry = RunTool({"getwindowgeometry", aWindow});
  const QRegularExpressionMatch m = QRegularExpression("Geometry: (\\d+)x(\\d+)").match(geometry);
  if (!m.hasMatch())
    return false;
  RunTool({"mousemove", "--window", aWindow, QString::number(m.captured(1).toInt() - 53),
           QString::number(m.captured(2).toInt() - 18), "click", "1"});
  return true;
}

// Starts the built program with its user folders in aRoot and aIni as its settings.
bool StartProgram(QProcess &aProgram, const QTemporaryDir &aRoot, const QByteArray &aIni) {
  for (const char *sub : {"runtime", "data", "config", "home"})
    if (!QDir(aRoot.path()).mkpath(QLatin1String(sub)))
      return false;
  QFile::setPermissions(aRoot.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QFile ini(aRoot.filePath("config/Tavlek.conf"));
  if (!ini.open(QIODevice::WriteOnly) || ini.write(aIni) != aIni.size())
    return false;
  ini.close();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.insert("XDG_RUNTIME_DIR", aRoot.filePath("runtime"));
  env.insert("XDG_DATA_HOME", aRoot.filePath("data"));
  env.insert("XDG_CONFIG_HOME", aRoot.filePath("config"));
  env.insert("HOME", aRoot.filePath("home"));
  aProgram.setProcessEnvironment(env);
  aProgram.start(QStringLiteral(FENWO_EXE), {});
  return aProgram.waitForStarted(10000);
}

} // namespace

class TestSignalClose : public QObject {
  Q_OBJECT

private slots:
  void signalStoresTheRunAndCleansUp_data() {
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<bool>("run");
    QTest::newRow("SIGTERM during a run") << int(SIGTERM) << true;
    QTest::newRow("SIGHUP during a run") << int(SIGHUP) << true;
    QTest::newRow("SIGINT, nothing to store") << int(SIGINT) << false;
  }
  void signalStoresTheRunAndCleansUp() {
    QFETCH(int, signalNumber);
    QFETCH(bool, run);
    QTemporaryDir root;
    // Saved settings on close, and no stop time that could ask a question at Start.
    QProcess program;
    QVERIFY(StartProgram(program, root, "[General]\nSaveSettings=1\nEndTimeSet=0\nInterval=300\n"));
    QFile ini(root.filePath("config/Tavlek.conf"));
    const QString pid = QString::number(program.processId());
    const QString window = WaitForWindow(pid);
    QVERIFY(!window.isEmpty());
    const QString lock = root.filePath("runtime/" + kName + ".lock");
    const QString socket = root.filePath("runtime/" + kName + ".sock");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(lock) && QFile::exists(socket), 10000);

    if (run) {
      QVERIFY(ClickStart(window));
      QTest::qWait(1500);
    }
    QCOMPARE(program.state(), QProcess::Running);
    ::kill(static_cast<pid_t>(program.processId()), signalNumber);
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY(!QFile::exists(lock));
    QVERIFY(!QFile::exists(socket));

    // The settings were saved on the way out.
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QVERIFY(ini.readAll().contains("AppWidth="));
    ini.close();

    const QString dbPath = root.filePath("data/FenwoPaint/FenwoPaint.db");
    QCOMPARE(QFile::exists(dbPath), run);
    if (!run)
      return;
    int rows = 0;
    int duration = -1;
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
      db.setDatabaseName(dbPath);
      QVERIFY(db.open());
      QSqlQuery q(QStringLiteral("SELECT count(*), max(duration), min(moves) FROM TAVLEKLOG"), db);
      QVERIFY(q.next());
      rows = q.value(0).toInt();
      duration = q.value(1).toInt();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    QCOMPARE(rows, 1);
    QVERIFY(duration >= 1 && duration < 60);
  }

  // A link planted at the instance lock's name is told and left alone; the program
  // holds a lock of its own beside it (the user's alone) and commands find it there:
  // --status answers while it runs.
  void plantedLockLinkIsLeftAlone() {
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath("runtime"));
    QFile target(root.filePath("target"));
    QVERIFY(target.open(QIODevice::WriteOnly));
    target.write("1\nsomething else\n");
    target.close();
    const QString link = root.filePath("runtime/" + kName + ".lock");
    QVERIFY(QFile::link(target.fileName(), link));
    QProcess program;
    QVERIFY(StartProgram(program, root, "[General]\nEndTimeSet=0\nInterval=300\n"));
    QVERIFY(!WaitForWindow(QString::number(program.processId())).isEmpty());
    const QString lock = root.filePath("runtime/" + kName + "-2.lock");
    const QString socket = root.filePath("runtime/" + kName + "-2.sock");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(lock) && QFile::exists(socket), 10000);
    QCOMPARE(QFile::permissions(lock) & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(QString::fromLocal8Bit(program.readAllStandardError())
                .contains(link + " is a symbolic link, which this program did not make; it is left alone."));

    QProcess status;
    status.setProcessEnvironment(program.processEnvironment());
    status.start(QStringLiteral(FENWO_EXE), {"--status"});
    QVERIFY(status.waitForFinished(10000));
    QCOMPARE(status.exitCode(), 0);
    QVERIFY2(status.readAllStandardOutput().startsWith("stopped\t"), "the instance answers");

    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitCode(), 0);
    QVERIFY(!QFile::exists(lock));
    QVERIFY(!QFile::exists(socket));
    QVERIFY(QFileInfo(link).isSymLink());
    QVERIFY(target.open(QIODevice::ReadOnly));
    QCOMPARE(target.readAll(), QByteArray("1\nsomething else\n"));
  }

  // A question open when the signal comes is answered with nothing: the stop-time
  // question starts no run, the test-records question makes no records and opens no
  // Summary, and nothing reaches the log.
  void signalDuringAQuestionStoresNothing_data() {
    QTest::addColumn<QString>("question");
    QTest::newRow("the stop-time question") << "Now: '";
    QTest::newRow("the test-records question") << "Creating testing data";
  }
  void signalDuringAQuestionStoresNothing() {
    QFETCH(QString, question);
    QTemporaryDir root;
    // A stop time of 00:00 has always passed: Start asks the question.
    QProcess program;
    QVERIFY(StartProgram(program, root, "[General]\nEndTimeSet=1\nEndTime=0\nInterval=300\n"));
    const QString pid = QString::number(program.processId());
    const QString window = WaitForWindow(pid);
    QVERIFY(!window.isEmpty());
    if (question.startsWith(QLatin1String("Now"))) {
      QVERIFY(ClickStart(window));
    } else {
      RunTool({"windowactivate", "--sync", window});
      // Held as a person holds them: the modifiers go down first and up last.
      RunTool({"keydown", "ctrl", "keydown", "shift", "key", "t", "keyup", "shift", "keyup", "ctrl"});
    }
    QString dialog;
    QVERIFY2(QTest::qWaitFor([&] {
      dialog = RunTool({"search", "--onlyvisible", "--name", question});
      return !dialog.isEmpty();
    }, 10000), qPrintable(question));

    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    const QString dbPath = root.filePath("data/FenwoPaint/FenwoPaint.db");
    int rows = 0;
    if (QFile::exists(dbPath)) {
      {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(dbPath);
        QVERIFY(db.open());
        QSqlQuery q(QStringLiteral("SELECT count(*) FROM TAVLEKLOG"), db);
        QVERIFY(q.next());
        rows = q.value(0).toInt();
      }
      QSqlDatabase::removeDatabase(QStringLiteral("check"));
    }
    QCOMPARE(rows, 0);
    // Nothing was written to the error output as left over either.
    QVERIFY(!program.readAllStandardError().contains("unsaved record"));
  }
};

FENWO_X_TEST_MAIN(TestSignalClose)
#include "tst_signalclose.moc"
