// SPDX-License-Identifier: GPL-3.0-or-later
// Many records written to the log at once: a trigger of the log's own refuses some of
// them, and each refusal is seen alone; only what is really stored counts as written.
#include "DBMod.h"
#include "TestEnv.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kDbName = QStringLiteral("FenwoPaint.db");

// A connection of the test's own to the log file.
class TRaw {
public:
  explicit TRaw(const QString &aPath) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
    db.setDatabaseName(aPath);
    db.open();
  }
  ~TRaw() {
    QSqlDatabase::database(QStringLiteral("raw"), false).close();
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
  }
  bool Exec(const QString &aSql) {
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("raw"), false));
    if (q.exec(aSql))
      return true;
    qWarning() << aSql << q.lastError().text();
    return false;
  }
  // The moves of every stored row, by Id.
  QList<int> StoredMoves() {
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("raw"), false));
    QList<int> moves;
    if (!q.exec(QStringLiteral("SELECT moves FROM TAVLEKLOG ORDER BY Id")))
      return {-1};
    while (q.next())
      moves.append(q.value(0).toInt());
    return moves;
  }
};

TSumArr Records(int aCount) {
  TSumArr list;
  const QDateTime base(QDate(2024, 3, 4), QTime(9, 0));
  for (int i = 1; i <= aCount; ++i)
    list.append({base.addSecs(i * 100), base.addSecs(i * 100 + 60), i, 60, 0});
  return list;
}

QList<int> AllPositions(int aCount) {
  QList<int> all;
  for (int i = 0; i < aCount; ++i)
    all.append(i);
  return all;
}

} // namespace

class TestLogBatch : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> fHome;
  // Where the log module keeps the file (on Windows no variable moves it: each test
  // function starts from a log removed there).
  QString LogFile() const { return TDatMod(kDbName).FilePath(); }

  // A log with its table and a trigger that refuses the rows whose moves are a multiple
  // of aEvery, the way aRaise says.
  void MakeRefusingLog(const QString &aRaise, int aEvery) {
    TDatMod mod(kDbName);
    QVERIFY(mod.TavlekDB_Ready(true));
    TRaw raw(LogFile());
    QVERIFY(raw.Exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON TAVLEKLOG "
                                    "WHEN NEW.moves % %1 = 0 BEGIN SELECT %2; END")
                         .arg(aEvery)
                         .arg(aRaise)));
  }

private slots:
  void init() {
    fHome = std::make_unique<QTemporaryDir>();
    qputenv("XDG_DATA_HOME", fHome->path().toLocal8Bit());
    QFile::remove(LogFile());
  }

  // Whatever way the trigger refuses a row (an error for the row alone, a silent drop,
  // or the whole transaction taken back), exactly the other rows are stored, once each
  // and in list order, and exactly their positions are answered as written. 25,000
  // records span three transactions.
  void triggerRefusesSomeInserts_data() {
    QTest::addColumn<QString>("raise");
    QTest::addColumn<int>("count");
    QTest::newRow("abort") << "RAISE(ABORT, 'refused by the log')" << 25'000;
    QTest::newRow("fail") << "RAISE(FAIL, 'refused by the log')" << 25'000;
    QTest::newRow("ignore") << "RAISE(IGNORE)" << 25'000;
    QTest::newRow("rollback") << "RAISE(ROLLBACK, 'refused by the log')" << 300;
  }
  void triggerRefusesSomeInserts() {
    QFETCH(QString, raise);
    QFETCH(int, count);
    MakeRefusingLog(raise, 7);
    const TSumArr records = Records(count);
    QList<int> expected;
    QList<int> expectedMoves;
    for (int i = 0; i < count; ++i)
      if (records[i].MoveCount % 7 != 0) {
        expected.append(i);
        expectedMoves.append(records[i].MoveCount);
      }
    TDatMod mod(kDbName);
    QVERIFY(mod.TavlekDB_Ready(true));
    QList<qsizetype> told;
    const QList<int> written = mod.Insert_TavlekLogBatch(
        records, AllPositions(count), [&told](qsizetype aDone, qsizetype) { told.append(aDone); });
    QCOMPARE(written, expected);
    QCOMPARE(TRaw(LogFile()).StoredMoves(), expectedMoves);
    QVERIFY(!told.isEmpty());
    QCOMPARE(told.last(), qsizetype(expected.size()));
    QVERIFY(!mod.WritesRefused());
  }

  // The close query's store: the refused records stay in the list, the reason is given.
  void storeKeepsTheRefused() {
    MakeRefusingLog(QStringLiteral("RAISE(ABORT, 'refused by the log')"), 4);
    TSumArr records = Records(10);
    QString reason;
    QVERIFY(StoreRecordsInLog(kDbName, records, &reason));
    QList<int> left;
    for (const TSumElem &r : records)
      left.append(r.MoveCount);
    QCOMPARE(left, (QList<int>{4, 8}));
    QCOMPARE(reason, QStringLiteral("refused by the log"));
    QCOMPARE(TRaw(LogFile()).StoredMoves(), (QList<int>{1, 2, 3, 5, 6, 7, 9, 10}));
  }

  // A log held by another writer takes nothing, and nothing counts as written.
  void lockedLogTakesNothing() {
    {
      TDatMod mod(kDbName);
      QVERIFY(mod.TavlekDB_Ready(true));
    }
    TRaw raw(LogFile());
    QVERIFY(raw.Exec(QStringLiteral("BEGIN IMMEDIATE")));
    TDatMod mod(kDbName);
    QVERIFY(mod.TavlekDB_Ready(true));
    QVERIFY(mod.Insert_TavlekLogBatch(Records(50), AllPositions(50)).isEmpty());
    QVERIFY(mod.WritesRefused());
    QCOMPARE(mod.LastError(), QStringLiteral("database is locked"));
    QVERIFY(raw.Exec(QStringLiteral("ROLLBACK")));
    QVERIFY(raw.StoredMoves().isEmpty());
  }

  // The statistics' read of the log gives the same days as summing the records
  // themselves: runs within a day, across midnight, ending at midnight, partly and
  // wholly outside the period, and a row without moves.
  void dayRunsMatchTheRecords() {
    const auto at = [](int aDay, int aHour, int aMinute = 0) {
      return QDateTime(QDate(2024, 5, aDay), QTime(aHour, aMinute));
    };
    const auto run = [](const QDateTime &aStart, const QDateTime &aEnd, int aMoves) {
      return TSumElem{aStart, aEnd, aMoves, static_cast<qint32>(aStart.secsTo(aEnd)), 0};
    };
    TSumArr records{run(at(10, 9), at(10, 10), 3),          run(at(10, 11), at(10, 11, 30), 2),
                    run(at(10, 23), at(11, 1), 8),          run(at(11, 22), at(12, 0), 5),
                    run(at(8, 22), at(9, 2), 4),            run(at(12, 23), at(13, 3), 4),
                    run(at(1, 9), at(1, 10), 9),            run(at(20, 9), at(20, 10), 9)};
    const TSumArr all = records;
    QVERIFY(StoreRecordsInLog(kDbName, records));
    TRaw(LogFile()).Exec(QStringLiteral("INSERT INTO TAVLEKLOG(date_from, date_to, moves, "
                                        "duration) VALUES('2024-05-10 08:00:00.000', "
                                        "'2024-05-10 08:10:00.000', NULL, 600)"));
    TDatMod mod(kDbName);
    QVERIFY(mod.TavlekDB_Ready(false));
    TDayStats whole;
    QVector<TWallRun> spanning;
    QVERIFY(mod.Load_DayRuns(QDate(2024, 5, 9), QDate(2024, 5, 12), whole, spanning));
    const TDayStats days = AggregateWallRuns(spanning, QDate(2024, 5, 9), QDate(2024, 5, 12), whole);
    QCOMPARE(days, AggregateDays(all, QDate(2024, 5, 9), QDate(2024, 5, 12)));
    QCOMPARE(days[1].Seconds, 3600 + 1800 + 3600); // 10 May
    QCOMPARE(days[1].Moves, 3 + 2 + 4);
    QCOMPARE(days[2].Seconds, 3600 + 7200); // 11 May: after midnight, and up to the next
  }

  // Deleting chosen rows by their Ids, in one go.
  void deleteBatch() {
    TSumArr records = Records(6);
    QVERIFY(StoreRecordsInLog(kDbName, records));
    TDatMod mod(kDbName);
    QVERIFY(mod.TavlekDB_Ready(true));
    TSumArr stored;
    QVERIFY(mod.Load_SumArr(stored, QDateTime(QDate(2024, 3, 1), QTime()),
                            QDateTime(QDate(2024, 3, 9), QTime()), false));
    QCOMPARE(stored.size(), 6);
    QCOMPARE(mod.Delete_TavlekLogBatch(stored, {1, 3, 4}), (QList<int>{1, 3, 4}));
    QList<int> expected;
    for (int i : {0, 2, 5})
      expected.append(stored[i].MoveCount);
    std::sort(expected.begin(), expected.end());
    QCOMPARE(TRaw(LogFile()).StoredMoves(), expected);
  }
};

FENWO_TEST_MAIN(TestLogBatch)
#include "tst_logbatch.moc"
