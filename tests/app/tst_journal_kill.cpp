// SPDX-License-Identifier: GPL-3.0-or-later
// The pending journal with the real program on the test's X server: killed by SIGKILL
// after two runs and during a third, the next start brings all three back (the third
// up to its last tick) and a termination signal then stores them in the log; and a
// journal whose instance still runs is not taken by a second instance.
#include "RealProgram.h"
#include "TestEnv.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {

using realprogram::RunTool;
using realprogram::TProgram;

// Ctrl+S on the window, held as a person holds it: starts or stops a run.
void StartStop(const QString &aWindow) {
  RunTool({"windowactivate", "--sync", aWindow});
  RunTool({"keydown", "ctrl", "key", "s", "keyup", "ctrl"});
}

struct TRow {
  qint64 Start = 0;
  qint64 End = 0;
  int Moves = 0;
  int Duration = 0;
  bool Running = false;
};

// Rows of a SQLite file, read by a connection of the test's own.
QList<TRow> ReadRows(const QString &aPath, const QString &aSql) {
  QList<TRow> rows;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
    db.setDatabaseName(aPath);
    if (db.open()) {
      QSqlQuery q(db);
      if (q.exec(aSql))
        while (q.next())
          rows.append({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toInt(),
                       q.value(3).toInt(), q.value(4).toBool()});
      else
        qWarning() << q.lastError().text();
    }
  }
  QSqlDatabase::removeDatabase(QStringLiteral("check"));
  return rows;
}

QStringList Journals(const QTemporaryDir &aRoot) {
  return QDir(aRoot.filePath("state/FenwoPaint"))
      .entryList({QStringLiteral("pending-*.db")}, QDir::Files, QDir::Name);
}

} // namespace

class TestJournalKill : public QObject {
  Q_OBJECT

private slots:
  void killedDuringTheThirdRun() {
    QTemporaryDir root;
    TProgram first(root);
    QVERIFY(first.Start());
    for (int run = 0; run < 2; ++run) {
      StartStop(first.Window());
      QTest::qWait(1600);
      StartStop(first.Window());
      QTest::qWait(300);
    }
    StartStop(first.Window());
    const qint64 thirdStarted = QDateTime::currentMSecsSinceEpoch();
    QTest::qWait(3600);
    const qint64 killed = QDateTime::currentMSecsSinceEpoch();
    first.Signal(SIGKILL);
    QVERIFY(first.WaitForEnd());
    QCOMPARE(first.Process().exitStatus(), QProcess::CrashExit);

    // What the killed program left: two closed runs and the third as of its last tick.
    const QStringList journals = Journals(root);
    QCOMPARE(journals.size(), 1);
    const QList<TRow> left = ReadRows(
        root.filePath("state/FenwoPaint/" + journals[0]),
        QStringLiteral("SELECT start_ms, end_ms, moves, duration, running FROM pending ORDER BY key"));
    QCOMPARE(left.size(), 3);
    QVERIFY(!left[0].Running && !left[1].Running && left[2].Running);
    QVERIFY2(left[0].Duration >= 1 && left[1].Duration >= 1, "two closed runs of a second or more");
    QVERIFY(left[2].Start >= thirdStarted - 1000);
    // Ticks every second: the last one came less than a tick and a half before the kill.
    QVERIFY2(left[2].End > killed - 1500 && left[2].End <= killed,
             qPrintable(QString::number(killed - left[2].End)));
    QVERIFY(left[2].Duration >= 2);

    // The next start brings them back and says so; a termination signal stores them.
    TProgram second(root);
    QVERIFY(second.Start());
    QTRY_VERIFY_WITH_TIMEOUT(second.ErrorOutput().contains("unsaved runs recovered: 3"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!RunTool({"search", "--onlyvisible", "--name", "^Recovered$"}).isEmpty(),
                             10000);
    second.Signal(SIGTERM);
    QVERIFY(second.WaitForEnd());
    QCOMPARE(second.Process().exitCode(), 0);
    const QList<TRow> stored =
        ReadRows(root.filePath("data/FenwoPaint/FenwoPaint.db"),
                 QStringLiteral("SELECT 0, 0, moves, duration, 0 FROM TAVLEKLOG ORDER BY Id"));
    QCOMPARE(stored.size(), 3);
    for (int i = 0; i < 3; ++i) {
      QCOMPARE(stored[i].Duration, left[i].Duration);
      QCOMPARE(stored[i].Moves, left[i].Moves);
    }
    // Everything is stored: no journal is left for a later start.
    QCOMPARE(Journals(root), QStringList());
  }

  // A second instance finds the first one's journal held and leaves it; once the first
  // is gone, a later start takes it.
  void journalOfARunningInstanceIsNotTaken() {
    QTemporaryDir root;
    TProgram first(root);
    QVERIFY(first.Start());
    StartStop(first.Window());
    QTest::qWait(1300);
    StartStop(first.Window());
    QTRY_COMPARE_WITH_TIMEOUT(Journals(root).size(), 1, 5000);

    TProgram second(root);
    QVERIFY(second.Start());
    QTest::qWait(1500);
    QVERIFY(!second.ErrorOutput().contains("recovered"));
    second.Signal(SIGTERM);
    QVERIFY(second.WaitForEnd());
    QVERIFY(!QFile::exists(root.filePath("data/FenwoPaint/FenwoPaint.db"))); // had nothing
    QCOMPARE(Journals(root).size(), 1);

    first.Signal(SIGKILL);
    QVERIFY(first.WaitForEnd());
    TProgram third(root);
    QVERIFY(third.Start());
    QTRY_VERIFY_WITH_TIMEOUT(third.ErrorOutput().contains("unsaved runs recovered: 1"), 10000);
    third.Signal(SIGTERM);
    QVERIFY(third.WaitForEnd());
  }
};

FENWO_X_TEST_MAIN(TestJournalKill)
#include "tst_journal_kill.moc"
