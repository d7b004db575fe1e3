// SPDX-License-Identifier: GPL-3.0-or-later
// Each run reaches the log exactly once, whatever happens while it is stored: the real
// program, with 100,000 runs recovered from a journal left behind, is killed (SIGKILL)
// at several moments of the close's store, of the Summary's move and of a close by
// SIGTERM; the next start recovers what is left and a termination signal stores it.
// Then the log holds each of the 100,000 runs once.
#include "RealProgram.h"
#include "TestEnv.h"

#include <QDateTime>
#include <QElapsedTimer>

using namespace realprogram;

namespace {

constexpr int kRuns = 100'000;
const QDateTime kFirstStart(QDate(2024, 3, 4), QTime(8, 0));

QString JournalFolder(const QTemporaryDir &aRoot) { return aRoot.filePath("state/FenwoPaint"); }
QString LogPath(const QTemporaryDir &aRoot) { return aRoot.filePath("data/FenwoPaint/FenwoPaint.db"); }

QStringList Journals(const QTemporaryDir &aRoot) {
  return QDir(JournalFolder(aRoot)).entryList({QStringLiteral("pending-*.db")}, QDir::Files);
}

// A journal as an instance that was killed leaves it (as earlier versions wrote it: no
// name of its own inside), with aCount closed runs whose moves are 1 to aCount.
bool PlantJournal(const QTemporaryDir &aRoot, int aCount, const QString &aName = QStringLiteral("pending-999999-0badcafe.db")) {
  if (!QDir().mkpath(JournalFolder(aRoot)))
    return false;
  bool ok = false;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plant"));
    db.setDatabaseName(JournalFolder(aRoot) + QLatin1Char('/') + aName);
    if (db.open()) {
      QSqlQuery q(db);
      ok = q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) &&
           q.exec(QStringLiteral("CREATE TABLE pending (key INTEGER PRIMARY KEY, running INTEGER "
                                 "NOT NULL, start_ms INTEGER, end_ms INTEGER, moves INTEGER NOT "
                                 "NULL, duration INTEGER NOT NULL)")) &&
           db.transaction() &&
           q.prepare(QStringLiteral("INSERT INTO pending (running, start_ms, end_ms, moves, "
                                    "duration) VALUES (0, ?, ?, ?, 30)"));
      const qint64 first = kFirstStart.toMSecsSinceEpoch();
      for (int i = 0; ok && i < aCount; ++i) {
        q.bindValue(0, first + i * 60'000LL);
        q.bindValue(1, first + i * 60'000LL + 30'000);
        q.bindValue(2, i + 1);
        ok = q.exec();
      }
      ok = ok && db.commit();
    }
  }
  QSqlDatabase::removeDatabase(QStringLiteral("plant"));
  return ok;
}

qint64 LogCount(const QTemporaryDir &aRoot) {
  return QueryValue(LogPath(aRoot), QStringLiteral("SELECT count(*) FROM TAVLEKLOG"), 0).toLongLong();
}

// Waits until the program has taken in the planted runs and closes the message.
bool WaitForRecovered(TProgram &aProgram, int aCount) {
  const QString said = QStringLiteral("unsaved runs recovered: %1").arg(aCount);
  if (!QTest::qWaitFor([&] { return aProgram.ErrorOutput().contains(said); }, 30000))
    return false;
  const QString box = WaitForNamedWindow(QStringLiteral("^Recovered$"));
  if (box.isEmpty())
    return false;
  Keys(box, {"Return"});
  return QTest::qWaitFor([&] { return WaitForNamedWindow(QStringLiteral("^Recovered$"), 50).isEmpty(); }, 5000);
}

// The moment of a kill: a time after the answer, or once the log holds so many rows.
struct TMoment {
  int AfterMs = -1;
  qint64 Rows = -1;
};

void KillAt(TProgram &aProgram, const QTemporaryDir &aRoot, const TMoment &aMoment) {
  QElapsedTimer since;
  since.start();
  if (aMoment.Rows >= 0)
    (void)QTest::qWaitFor([&] { return LogCount(aRoot) >= aMoment.Rows; }, 30000);
  else if (aMoment.AfterMs > 0)
    QTest::qWait(aMoment.AfterMs);
  aProgram.Signal(SIGKILL);
  QVERIFY(aProgram.WaitForEnd());
  qInfo("killed %lld ms after the answer, with %lld runs in the log", since.elapsed(), LogCount(aRoot));
}

// The next start takes in what is left, and a termination signal stores it; then each
// run is in the log once and no journal is left.
void StoreTheRestAndCount(const QTemporaryDir &aRoot) {
  const qint64 inLog = LogCount(aRoot);
  TProgram next(aRoot);
  QVERIFY(next.Start());
  if (inLog < kRuns)
    QTRY_VERIFY_WITH_TIMEOUT(next.ErrorOutput().contains(
                                 QStringLiteral("unsaved runs recovered: %1").arg(kRuns - inLog)),
                             30000);
  QTest::qWait(300);
  QVERIFY2(!next.ErrorOutput().contains(QStringLiteral("unsaved runs recovered: %1").arg(kRuns)) ||
               inLog == 0,
           "runs stored already came back");
  next.Signal(SIGTERM);
  QVERIFY(next.WaitForEnd());
  QCOMPARE(next.Process().exitCode(), 0);
  QCOMPARE(LogCount(aRoot), qint64(kRuns));
  QCOMPARE(QueryValue(LogPath(aRoot), QStringLiteral("SELECT count(DISTINCT moves) FROM TAVLEKLOG")).toLongLong(),
           qint64(kRuns));
  QCOMPARE(QueryValue(LogPath(aRoot), QStringLiteral("SELECT min(moves) || '-' || max(moves) FROM TAVLEKLOG")).toString(),
           QStringLiteral("1-%1").arg(kRuns));
  QCOMPARE(Journals(aRoot), QStringList());
}

void Moments() {
  QTest::addColumn<int>("afterMs");
  QTest::addColumn<qint64>("rows");
  QTest::newRow("at once") << 0 << qint64(-1);
  QTest::newRow("0.15 s after") << 150 << qint64(-1);
  QTest::newRow("0.3 s after") << 300 << qint64(-1);
  QTest::newRow("0.45 s after") << 450 << qint64(-1);
  QTest::newRow("after the first transaction") << -1 << qint64(10'000);
  QTest::newRow("half stored") << -1 << qint64(50'000);
  QTest::newRow("all in the log") << -1 << qint64(kRuns);
}

} // namespace

class TestStoreKill : public QObject {
  Q_OBJECT

private slots:
  // "Save it to data base?" answered Yes, then a kill.
  void killDuringTheCloseStore_data() { Moments(); }
  void killDuringTheCloseStore() {
    QFETCH(int, afterMs);
    QFETCH(qint64, rows);
    QTemporaryDir root;
    QVERIFY(PlantJournal(root, kRuns));
    TProgram first(root);
    QVERIFY(first.Start());
    QVERIFY(WaitForRecovered(first, kRuns));
    Keys(first.Window(), {"ctrl+e"}); // Exit
    const QString question = WaitForNamedWindow(QStringLiteral("^Runing\\.\\.\\.$"));
    QVERIFY(!question.isEmpty());
    Keys(question, {"Return"}); // Yes
    KillAt(first, root, {afterMs, rows});
    StoreTheRestAndCount(root);
  }

  // The Summary's "Move selected to Data Base" of every row, then a kill.
  void killDuringTheSummaryMove_data() { Moments(); }
  void killDuringTheSummaryMove() {
    QFETCH(int, afterMs);
    QFETCH(qint64, rows);
    QTemporaryDir root;
    QVERIFY(PlantJournal(root, kRuns));
    TProgram first(root);
    QVERIFY(first.Start());
    QVERIFY(WaitForRecovered(first, kRuns));
    Keys(first.Window(), {"ctrl+d"});
    const QString summary = WaitForNamedWindow(QStringLiteral("^Summary:$"), 60000);
    QVERIFY(!summary.isEmpty());
    Keys(summary, {"Menu", "m"}); // the grid's menu: Move selected to Data Base
    const QString question = WaitForNamedWindow(QStringLiteral("^Manage rows$"));
    QVERIFY(!question.isEmpty());
    Keys(question, {"Return"}); // Yes
    KillAt(first, root, {afterMs, rows});
    StoreTheRestAndCount(root);
  }

  // A close by SIGTERM, then SIGKILL a little later (a logout with a short grace).
  void killDuringTheSignalStore_data() {
    QTest::addColumn<int>("graceMs");
    QTest::newRow("0.1 s") << 100;
    QTest::newRow("0.3 s") << 300;
    QTest::newRow("0.6 s") << 600;
  }
  void killDuringTheSignalStore() {
    QFETCH(int, graceMs);
    QTemporaryDir root;
    QVERIFY(PlantJournal(root, kRuns));
    TProgram first(root);
    QVERIFY(first.Start());
    QVERIFY(WaitForRecovered(first, kRuns));
    first.Signal(SIGTERM);
    QTest::qWait(graceMs);
    first.Signal(SIGKILL);
    QVERIFY(first.WaitForEnd());
    qInfo("killed %d ms after SIGTERM, with %lld runs in the log", graceMs, LogCount(root));
    StoreTheRestAndCount(root);
  }

  // A close by SIGTERM with a million unsaved runs ends by itself in a few seconds:
  // what it stored is in the log, the rest in the journal, none in both.
  void signalCloseWithAMillionRuns() {
    constexpr int kMany = 1'000'000;
    QTemporaryDir root;
    QVERIFY(PlantJournal(root, kMany));
    TProgram first(root);
    QVERIFY(first.Start());
    QTRY_VERIFY_WITH_TIMEOUT(first.ErrorOutput().contains(QStringLiteral("unsaved runs recovered: %1").arg(kMany)),
                             60000);
    QElapsedTimer closing;
    closing.start();
    first.Signal(SIGTERM);
    QVERIFY(first.WaitForEnd(60000));
    const qint64 tookMs = closing.elapsed();
    QCOMPARE(first.Process().exitCode(), 0);
    const qint64 stored = LogCount(root);
    qInfo("SIGTERM with %d unsaved runs: ended after %lld ms, %lld stored", kMany, tookMs, stored);
    const QStringList journals = Journals(root);
    QCOMPARE(journals.size(), 1);
    QVERIFY2(first.ErrorOutput().contains(
                 QStringLiteral("unsaved runs left in the pending journal for the next start: %1")
                     .arg(kMany - stored)),
             qPrintable(first.ErrorOutput()));
    // Each run once: in the log or in the journal.
    QVariantList counts;
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("both"));
      db.setDatabaseName(LogPath(root));
      QVERIFY(db.open());
      QSqlQuery q(db);
      QVERIFY(q.exec(QStringLiteral("ATTACH '%1' AS journal").arg(JournalFolder(root) + '/' + journals[0])));
      QVERIFY(q.exec(QStringLiteral("SELECT count(*), count(DISTINCT moves) FROM (SELECT moves FROM "
                                    "TAVLEKLOG UNION ALL SELECT moves FROM journal.pending)")));
      QVERIFY(q.next());
      counts = {q.value(0), q.value(1)};
    }
    QSqlDatabase::removeDatabase(QStringLiteral("both"));
    QCOMPARE(counts, (QVariantList{qint64(kMany), qint64(kMany)}));
  }

  // While a million runs are read back, and while they are stored at close, the run
  // commands are answered (a command that gets no answer within its 5 s ends with 1).
  void commandsAnswerWhileRecoveringAndStoring() {
    constexpr int kMany = 1'000'000;
    QTemporaryDir root;
    QVERIFY(PlantJournal(root, kMany));
    TProgram first(root);
    QVERIFY(first.Start());
    const auto status = [&first] {
      QProcess command;
      command.setProcessEnvironment(first.Process().processEnvironment());
      command.start(QStringLiteral(FENWO_EXE), {"--status"});
      const int answer = command.waitForFinished(15000) ? command.exitCode() : -1;
      QCoreApplication::processEvents(); // what the program says, and whether it ended
      return answer;
    };
    const QString recovered = QStringLiteral("unsaved runs recovered: %1").arg(kMany);
    int whileReading = 0;
    QElapsedTimer waited;
    waited.start();
    while (!first.ErrorOutput().contains(recovered) && waited.elapsed() < 60000) {
      QCOMPARE(status(), 0);
      ++whileReading;
    }
    QVERIFY(first.ErrorOutput().contains(recovered));
    QVERIFY2(whileReading > 0, "no command was sent while the journal was read");
    const QString box = WaitForNamedWindow(QStringLiteral("^Recovered$"));
    QVERIFY(!box.isEmpty());
    Keys(box, {"Return"});
    Keys(first.Window(), {"ctrl+e"});
    const QString question = WaitForNamedWindow(QStringLiteral("^Runing\\.\\.\\.$"));
    QVERIFY(!question.isEmpty());
    Keys(question, {"Return"});
    int whileStoring = 0;
    while (first.Process().state() == QProcess::Running && LogCount(root) < kMany) {
      const int answer = status();
      // Answered, or (once the store is over and the window closed) no instance runs.
      QVERIFY2(answer == 0 || answer == 3, qPrintable(QString::number(answer)));
      whileStoring += answer == 0;
    }
    qInfo("commands answered: %d while reading the journal, %d while storing", whileReading, whileStoring);
    QVERIFY2(whileStoring > 0, "no command was answered while the runs were stored");
    QVERIFY(first.WaitForEnd(60000));
    QCOMPARE(LogCount(root), qint64(kMany));
    QCOMPARE(Journals(root), QStringList());
  }

  // 4 of 5 runs moved from the Summary, which stays open with the fifth; a kill then
  // leaves only the fifth to come back.
  void partialMoveThenKill() {
    QTemporaryDir root;
    QVERIFY(PlantJournal(root, 5));
    TProgram first(root);
    QVERIFY(first.Start());
    QVERIFY(WaitForRecovered(first, 5));
    Keys(first.Window(), {"ctrl+d"});
    const QString summary = WaitForNamedWindow(QStringLiteral("^Summary:$"));
    QVERIFY(!summary.isEmpty());
    Keys(summary, {"End", "space", "Menu", "m"}); // one row unchecked, the other four moved
    const QString question = WaitForNamedWindow(QStringLiteral("^Manage rows$"));
    QVERIFY(!question.isEmpty());
    Keys(question, {"Return"});
    const QString told = WaitForNamedWindow(QStringLiteral("^DB insert$"));
    QVERIFY(!told.isEmpty());
    Keys(told, {"Return"});
    QTRY_COMPARE_WITH_TIMEOUT(LogCount(root), qint64(4), 5000);
    QVERIFY(!WaitForNamedWindow(QStringLiteral("^Summary:$"), 100).isEmpty()); // still open
    first.Signal(SIGKILL);
    QVERIFY(first.WaitForEnd());

    TProgram next(root);
    QVERIFY(next.Start());
    QTRY_VERIFY_WITH_TIMEOUT(next.ErrorOutput().contains("unsaved runs recovered: 1"), 20000);
    next.Signal(SIGTERM);
    QVERIFY(next.WaitForEnd());
    QCOMPARE(LogCount(root), qint64(5));
    QCOMPARE(QueryValue(LogPath(root), QStringLiteral("SELECT count(DISTINCT moves) FROM TAVLEKLOG")).toLongLong(),
             qint64(5));
  }
};

FENWO_X_TEST_MAIN(TestStoreKill)
#include "tst_store_kill.moc"
