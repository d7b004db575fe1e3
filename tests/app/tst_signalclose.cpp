// A termination signal closes the real program through its close path: nothing is
// asked, the run in progress is stored in the log, and the instance lock and hand-off
// socket are removed. Runs the built program on the test's X server.
#include "TestEnv.h"

#include <QDir>
#include <QFile>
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
    for (const char *sub : {"runtime", "data", "config", "home"})
      QVERIFY(QDir(root.path()).mkpath(QLatin1String(sub)));
    QFile::setPermissions(root.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Saved settings on close, and no stop time that could ask a question at Start.
    QFile ini(root.filePath("config/Tavlek.conf"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[General]\nSaveSettings=1\nEndTimeSet=0\nInterval=300\n");
    ini.close();

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("XDG_RUNTIME_DIR", root.filePath("runtime"));
    env.insert("XDG_DATA_HOME", root.filePath("data"));
    env.insert("XDG_CONFIG_HOME", root.filePath("config"));
    env.insert("HOME", root.filePath("home"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(FENWO_EXE), {});
    QVERIFY(program.waitForStarted(10000));
    const QString pid = QString::number(program.processId());
    QString window;
    QVERIFY(QTest::qWaitFor([&] {
      window = RunTool({"search", "--onlyvisible", "--pid", pid}).section('\n', 0, 0);
      return !window.isEmpty();
    }, 20000));
    const QString lock = root.filePath("runtime/" + kName + ".lock");
    const QString socket = root.filePath("runtime/" + kName + ".sock");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(lock) && QFile::exists(socket), 10000);

    if (run) {
      // Click Start: the button sits at the window's bottom-right corner.
      const QString geometry = RunTool({"getwindowgeometry", window});
      const QRegularExpressionMatch m = QRegularExpression("Geometry: (\\d+)x(\\d+)").match(geometry);
      QVERIFY2(m.hasMatch(), qPrintable(geometry));
      RunTool({"mousemove", "--window", window, QString::number(m.captured(1).toInt() - 53),
               QString::number(m.captured(2).toInt() - 18), "click", "1"});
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
};

FENWO_X_TEST_MAIN(TestSignalClose)
#include "tst_signalclose.moc"
