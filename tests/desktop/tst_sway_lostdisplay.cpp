// SPDX-License-Identifier: GPL-3.0-or-later
// The real program on the headless sway rig (scripts/rig-sway.sh), as a native Wayland
// client, during a run at one move a second: the compositor goes away. The program ends
// as a termination signal would end it: the run is stored in the log once (and not left
// in the pending journal, which would bring it back), and the instance's lock and socket
// are gone.
#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

namespace {

// Rows of aTable in the SQLite file aPath; -1 when it cannot be read.
int Rows(const QString &aPath, const QString &aTable, int *aMoves = nullptr) {
  int rows = -1;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("count"));
    db.setDatabaseName(aPath);
    if (db.open()) {
      QSqlQuery query(db);
      if (query.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(aTable)) && query.next())
        rows = query.value(0).toInt();
      if (aMoves && query.exec(QStringLiteral("SELECT SUM(moves) FROM %1").arg(aTable)) &&
          query.next())
        *aMoves = query.value(0).toInt();
    }
  }
  QSqlDatabase::removeDatabase(QStringLiteral("count"));
  return rows;
}

} // namespace

class TestSwayLostDisplay : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    if (qEnvironmentVariable("XDG_CURRENT_DESKTOP") != QLatin1String("sway") ||
        qEnvironmentVariableIntValue("FENWO_COMPOSITOR_PID") <= 0)
      QSKIP("needs the headless sway rig (scripts/rig-sway.sh)");
  }

  void droppedConnectionStoresTheRun() {
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString config = home.filePath(QStringLiteral("config"));
    const QString run = home.filePath(QStringLiteral("run"));
    QVERIFY(QDir().mkpath(config) && QDir().mkpath(run));
    QFile::setPermissions(run, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile settings(config + QStringLiteral("/Tavlek.conf"));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[General]\nInterval=1\n");
    settings.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_STATE_HOME"), home.filePath(QStringLiteral("state")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), run);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(FENWO_EXE), {QStringLiteral("--start")});
    QVERIFY(program.waitForStarted(10000));
    QTest::qWait(4500); // a few moves
    QCOMPARE(program.state(), QProcess::Running);

    QVERIFY(::kill(static_cast<pid_t>(qEnvironmentVariableIntValue("FENWO_COMPOSITOR_PID")),
                   SIGTERM) == 0);
    QVERIFY(program.waitForFinished(15000));
    const QByteArray errors = program.readAllStandardError();
    QVERIFY2(errors.contains("The Wayland connection broke"), errors.constData());

    int moves = 0;
    QCOMPARE(Rows(home.filePath(QStringLiteral("data/FenwoPaint/FenwoPaint.db")),
                  QStringLiteral("TAVLEKLOG"), &moves),
             1);
    QVERIFY2(moves >= 2, qPrintable(QString::number(moves)));
    // Nothing left pending that a next start would store again.
    const QDir journals(home.filePath(QStringLiteral("state/FenwoPaint")));
    for (const QString &name : journals.entryList({QStringLiteral("pending-*.db")}, QDir::Files))
      QCOMPARE(Rows(journals.filePath(name), QStringLiteral("pending")), 0);
    // The instance's lock and hand-off socket are gone.
    QCOMPARE(QDir(run).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
             QStringList());
  }
};

QTEST_GUILESS_MAIN(TestSwayLostDisplay)
#include "tst_sway_lostdisplay.moc"
