// SPDX-License-Identifier: GPL-3.0-or-later
#include "DBMod.h"
#include "TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <unistd.h>

namespace {

// The bare file name that a TDatMod takes; the folder follows from XDG_DATA_HOME, which init()
// sets for each test.
const QString kDbName = QStringLiteral("FenwoPaint.db");

// Builds local time; the parts left out are zero, so a date alone means midnight.
QDateTime At(int aYear, int aMonth, int aDay, int aHour = 0, int aMinute = 0, int aSecond = 0,
             int aMs = 0) {
  return QDateTime(QDate(aYear, aMonth, aDay), QTime(aHour, aMinute, aSecond, aMs));
}

// A connection of the test's own to the same file, to look at what is really stored.
class TRawDb {
public:
  // The counter gives each connection a name of its own. Qt replaces a connection when its name is
  // added again, which would break two of these living side by side.
  explicit TRawDb(const QString &aPath) {
    static int counter = 0;
    fName = QStringLiteral("raw-%1").arg(++counter);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), fName);
    db.setDatabaseName(aPath);
    fOpen = db.open();
  }
  // The local handle has to go out of scope before removeDatabase, or Qt warns that the connection
  // is still in use. Closing also drops a transaction left open by a failed test.
  ~TRawDb() {
    {
      QSqlDatabase db = QSqlDatabase::database(fName, false);
      db.close();
    }
    QSqlDatabase::removeDatabase(fName);
  }
  bool IsOpen() const { return fOpen; }
  // The false keeps Qt from opening the connection anew if it is closed.
  QSqlDatabase Db() const { return QSqlDatabase::database(fName, false); }

  // Every row of a statement, each as its list of values; a failed statement fails the test.
  QList<QVariantList> Rows(const QString &aSql) const {
    // After a failed statement the caller goes on with an empty list. This is why single values
    // are read with value(0).value(0), which gives an empty QVariant where an index would be out
    // of range.
    QList<QVariantList> rows;
    QSqlQuery query(Db());
    if (!query.exec(aSql)) {
      QTest::qFail(qPrintable(query.lastError().text()), __FILE__, __LINE__);
      return rows;
    }
    while (query.next()) {
      QVariantList row;
      for (int i = 0; i < query.record().count(); ++i)
        row.append(query.value(i));
      rows.append(row);
    }
    return rows;
  }
  // For statements whose failure the caller checks itself. The query dies on return, so no
  // unfinished statement keeps a lock.
  bool Exec(const QString &aSql) const {
    QSqlQuery query(Db());
    return query.exec(aSql);
  }

private:
  QString fName;
  bool fOpen = false;
};

// Everything stored in the log table, in Id order, for before/after comparisons.
QList<QVariantList> TableDump(const QString &aPath) {
  // The tests use the columns by position: 0 is Id, 3 is moves, 4 is duration. Dates are compared
  // as stored text, so even a change of their form would show.
  TRawDb raw(aPath);
  return raw.Rows(QStringLiteral(
      "SELECT Id, date_from, date_to, moves, duration FROM TAVLEKLOG ORDER BY Id"));
}

// An unreadable file gives the same empty array as an empty one, so a comparison tells something
// only against contents known not to be empty.
QByteArray FileBytes(const QString &aPath) {
  QFile file(aPath);
  if (!file.open(QIODevice::ReadOnly))
    return QByteArray();
  return file.readAll();
}

// A marker put into a list before a load. Its 77 moves still being there show that the load did
// not touch the list; its date in 2001 lies outside the ranges the tests ask for.
TSumArr SomeList() {
  TSumElem elem;
  elem.Start_time = At(2001, 1, 1, 1);
  elem.End_time = At(2001, 1, 1, 2);
  elem.MoveCount = 77;
  elem.Duration = 3600;
  elem.DBId = 12;
  return TSumArr{elem};
}

} // namespace

// Each test works on a fresh data folder reached through XDG_DATA_HOME. Many tests keep TDatMod
// and TRawDb objects in inner blocks: leaving the block closes the connection, so the next step
// sees the file without it and without its locks.
class TestDBMod : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> fDataHome;
  // The value from before the tests, put back by cleanup().
  QByteArray fSavedDataHome;
  QString fImmutable; // a file made immutable by MakeReadOnly, freed in cleanup
  QStringList fImmutableFolders; // folders made immutable, freed in cleanup
  QString fMounted;              // a small file system mounted by a test, taken off in cleanup

  QString DataHome() const { return fDataHome->path(); }
  QString Folder() const { return DataHome() + QStringLiteral("/FenwoPaint"); }
  // Follows fDataHome, not the environment. A test that points XDG_DATA_HOME elsewhere has to
  // build its own path, as fullDisk does.
  QString DbFile() const { return Folder() + QStringLiteral("/FenwoPaint.db"); }

  // A database with the table and the given runs stored.
  void MakeStoredDb(const QList<TSumElem> &aRuns) {
    // The file is made where XDG_DATA_HOME points at this moment. In a new table the runs get the
    // Ids 1, 2, 3 in list order; the DBId in aRuns is not used.
    TDatMod mod(kDbName);
    QVERIFY(mod.TavlekDB_Ready(true));
    for (const TSumElem &run : aRuns)
      QVERIFY(mod.Insert_TavlekLog(run.Start_time, run.End_time, run.MoveCount, run.Duration));
  }

  // The third run starts first and the second ends last, so order by Id differs from order by
  // date. The sums are 21 moves and a duration of 210; the durations deliberately do not match the
  // times.
  QList<TSumElem> ThreeRuns() const {
    return {{At(2023, 5, 10, 8), At(2023, 5, 10, 9), 5, 60, 0},
            {At(2023, 5, 11, 8), At(2023, 5, 12, 7, 30), 7, 120, 0},
            {At(2023, 5, 9, 23), At(2023, 5, 10, 1), 9, 30, 0}};
  }

private slots:
  void initTestCase() { fSavedDataHome = qgetenv("XDG_DATA_HOME"); }

  // Each test gets a data folder of its own.
  void init() {
    fDataHome = std::make_unique<QTemporaryDir>();
    QVERIFY(fDataHome->isValid());
    qputenv("XDG_DATA_HOME", fDataHome->path().toLocal8Bit());
    // Checks that Qt follows the changed variable. If it did not, the tests would work in the real
    // data folder of the user.
    QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
             fDataHome->path());
  }
  void cleanup() {
    qputenv("XDG_DATA_HOME", fSavedDataHome);
    // Order matters in this function: immutable folders are freed and the mounted file system is
    // taken off first, because the temporary folder cannot be removed while either remains.
    for (const QString &folder : std::as_const(fImmutableFolders)) {
      // MakeFolderReadOnly uses chattr for root only; for other users giving back the permissions
      // is enough.
      if (::geteuid() == 0)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folder});
      QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    fImmutableFolders.clear();
    if (!fMounted.isEmpty()) {
      QProcess::execute(QStringLiteral("umount"), {fMounted});
      fMounted.clear();
    }
    if (fDataHome) {
      // A read-only test may have left the file without write permission.
      MakeWritable();
      fDataHome.reset();
    }
  }

  void firstUseCreatesFolderAndFile() {
    // Missing parents of the data folder are made too.
    const QString deepHome = DataHome() + QStringLiteral("/a/b");
    qputenv("XDG_DATA_HOME", deepHome.toLocal8Bit());
    const QString file = deepHome + QStringLiteral("/FenwoPaint/FenwoPaint.db");
    {
      TDatMod mod(kDbName);
      QCOMPARE(mod.DBNAme(), kDbName);
      QCOMPARE(mod.FilePath(), file);
      // Making the module and asking for its path must leave the disk alone; the folder appears
      // with the first opening.
      QVERIFY(!QFileInfo::exists(deepHome)); // nothing opened yet
      QVERIFY(mod.TavlekDB_Ready(false));
    }
    QVERIFY(QFileInfo(file).isFile());
    // The database is the one entry, so no journal or other side file stays after closing.
    QCOMPARE(QDir(deepHome + QStringLiteral("/FenwoPaint")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{kDbName});
    {
      TRawDb raw(file);
      // Ready without creating makes a file but no table, so the catalogue is empty.
      QCOMPARE(raw.Rows(QStringLiteral("SELECT count(*) FROM sqlite_master")).value(0).value(0).toInt(), 0);
    }
  }

  void readyCreatesTheTableOnceOnly() {
    {
      // Three modules in turn: the first makes a file without a table, the second adds the table
      // and a row, and the third finds both and must change nothing.
      TDatMod mod(kDbName);
      QVERIFY(mod.TavlekDB_Ready(false));
    }
    {
      TRawDb raw(DbFile());
      QVERIFY(raw.Rows(QStringLiteral("SELECT name FROM sqlite_master")).isEmpty());
    }
    {
      TDatMod mod(kDbName);
      QVERIFY(mod.TavlekDB_Ready(true));
      QVERIFY(mod.Insert_TavlekLog(At(2023, 5, 16, 10), At(2023, 5, 16, 11), 3, 3600));
    }
    const QList<QVariantList> before = TableDump(DbFile());
    QCOMPARE(before.size(), 1);
    {
      TDatMod mod(kDbName);
      QVERIFY(mod.TavlekDB_Ready(true));
      // Asking again on a connection that is already open has to work as well.
      QVERIFY(mod.TavlekDB_Ready(false));
    }
    QCOMPARE(TableDump(DbFile()), before);
    TRawDb raw(DbFile());
    QCOMPARE(raw.Rows(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'TAVLEKLOG'"))
                 .value(0).value(0).toInt(), 1);
  }

  void schema() {
    MakeStoredDb({});
    TRawDb raw(DbFile());
    // cid, name, type, notnull, default, pk
    const QList<QVariantList> columns = raw.Rows(QStringLiteral("PRAGMA table_info(TAVLEKLOG)"));
    QCOMPARE(columns.size(), 5);
    const QStringList names{"Id", "date_from", "date_to", "moves", "duration"};
    const QStringList types{"INTEGER", "DATETIME", "DATETIME", "INTEGER", "INTEGER"};
    // Id alone is NOT NULL and the primary key. The other columns allow NULL, a case that
    // nullMovesOrDurationSkipped relies on.
    for (int i = 0; i < 5; ++i) {
      QCOMPARE(columns[i][1].toString(), names[i]);
      QCOMPARE(columns[i][2].toString(), types[i]);
      QCOMPARE(columns[i][3].toInt(), i == 0 ? 1 : 0);
      QVERIFY(columns[i][4].isNull());
      QCOMPARE(columns[i][5].toInt(), i == 0 ? 1 : 0);
    }
    const QString sql =
        raw.Rows(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'TAVLEKLOG'"))
            .value(0).value(0).toString();
    // table_info does not tell about AUTOINCREMENT or the name of the constraint, so both are
    // looked for in the stored CREATE statement.
    QVERIFY2(sql.contains(QStringLiteral("PRIMARY KEY AUTOINCREMENT")), qPrintable(sql));
    QVERIFY2(sql.contains(QStringLiteral("pk_TavlekLog")), qPrintable(sql));
    // The table (beside SQLite's own sequence table) and the index the loads select by.
    const QList<QVariantList> objects = raw.Rows(QStringLiteral(
        "SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY name"));
    // SQLite sorts these names by byte value, so the upper-case TAVLEKLOG comes before ix_.
    QCOMPARE(objects, (QList<QVariantList>{{QStringLiteral("table"), QStringLiteral("TAVLEKLOG")},
                                           {QStringLiteral("index"),
                                            QStringLiteral("ix_TavlekLog_date_from")}}));
    QCOMPARE(raw.Rows(QStringLiteral("PRAGMA index_info(ix_TavlekLog_date_from)"))
                 .value(0).value(2).toString(),
             QStringLiteral("date_from"));
    QCOMPARE(raw.Rows(QStringLiteral("PRAGMA encoding")).value(0).value(0).toString(),
             QStringLiteral("UTF-8"));
  }

  // A log written before the index on date_from existed gains it when opened to be
  // used, and keeps its rows; a mere look (Ready without creating) changes nothing.
  void olderLogGainsTheDateIndex() {
    QVERIFY(QDir().mkpath(Folder()));
    {
      // The table is written by hand without the index, since a table made through TDatMod would
      // already have it.
      TRawDb raw(DbFile());
      QVERIFY(raw.Exec(QStringLiteral(
          "CREATE TABLE TAVLEKLOG (Id INTEGER CONSTRAINT pk_TavlekLog PRIMARY KEY "
          "AUTOINCREMENT NOT NULL, date_from DATETIME, date_to DATETIME, moves INTEGER, "
          "duration INTEGER)")));
      QVERIFY(raw.Exec(QStringLiteral(
          "INSERT INTO TAVLEKLOG(date_from, date_to, moves, duration) VALUES "
          "('2023-05-10 08:00:00.000', '2023-05-10 09:00:00.000', 5, 60), "
          "('2023-05-09', '2023-05-09 01:00:00.000', 7, 120)")));
    }
    // Opens a new connection for each call and so reads what has really been written to the file.
    const auto indexes = [this] {
      TRawDb raw(DbFile());
      return raw.Rows(QStringLiteral(
          "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'TAVLEKLOG'"));
    };
    const QList<QVariantList> rows = TableDump(DbFile());
    // Whole bytes are compared, not rows: adding an index would leave the rows equal but change
    // the file.
    const QByteArray bytes = FileBytes(DbFile());
    {
      TDatMod mod(kDbName);
      QVERIFY(mod.TavlekDB_Ready(false));
    }
    QCOMPARE(FileBytes(DbFile()), bytes);
    {
      TDatMod mod(kDbName);
      QVERIFY(mod.TavlekDB_Ready(true));
      TSumArr list;
      QVERIFY(mod.Load_SumArr(list, At(2023, 5, 1), At(2023, 5, 31), false));
      QCOMPARE(list.size(), 2);
    }
    // An INTEGER PRIMARY KEY needs no index of its own in SQLite, so the one on date_from is the
    // whole list.
    QCOMPARE(indexes(), (QList<QVariantList>{{QStringLiteral("ix_TavlekLog_date_from")}}));
    QCOMPARE(TableDump(DbFile()), rows);
    TRawDb raw(DbFile());
    // The fourth column of the plan is its readable text, which names the index if the range
    // search uses it.
    const QString plan =
        raw.Rows(QStringLiteral("EXPLAIN QUERY PLAN SELECT * FROM TAVLEKLOG WHERE date_from "
                                ">= '2023-05-09' AND date_to < '2023-05-17'"))
            .value(0).value(3).toString();
    QVERIFY2(plan.contains(QStringLiteral("ix_TavlekLog_date_from")), qPrintable(plan));
  }

  // Rows come in Id order, also when the index would hand them over by date.
  void rowsComeInIdOrder() {
    // Ids 1, 2, 3 get the starts 12, 10 and 11 May. Handed over by date they would come as 2, 3,
    // 1.
    MakeStoredDb({{At(2023, 5, 12, 8), At(2023, 5, 12, 9), 1, 60, 0},
                  {At(2023, 5, 10, 8), At(2023, 5, 10, 9), 2, 60, 0},
                  {At(2023, 5, 11, 8), At(2023, 5, 11, 9), 3, 60, 0}});
    TDatMod mod(kDbName);
    QVERIFY(mod.TavlekDB_Ready(true));
    TSumArr list;
    QVERIFY(mod.Load_SumArr(list, At(2023, 5, 1), At(2023, 5, 31), false));
    QCOMPARE(list.size(), 3);
    for (int i = 0; i < 3; ++i) {
      QCOMPARE(list[i].DBId, i + 1);
      QCOMPARE(list[i].MoveCount, i + 1);
    }
    QCOMPARE(list[0].Start_time, At(2023, 5, 12, 8));
  }

  // Many rows whose starts leave Id order: a few, as where the clocks go back and an hour
  // comes twice, or all of them, as when every run started before the one stored ahead
  // of it. Each comes back in Id order with its own values.
  void manyRowsComeInIdOrder_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("minuteOf"); // the start of row i in minutes after 8:00
    // minuteOf is an SQL expression over the row number i, put into the INSERT of the test as it
    // stands.
    QTest::newRow("in order") << 3000 << "i * 5";
    // The starts jump back once: row 100 is at minute 500, row 101 at 505 - 60 = 445.
    QTest::newRow("an hour twice") << 3000 << "i * 5 - (CASE WHEN i > 100 THEN 60 ELSE 0 END)";
    // 288 steps of 5 minutes make a day, and i / 288 is an integer division. Row 287 starts at
    // minute 1435, row 288 at 1440 - 60 = 1380.
    QTest::newRow("an hour twice, each day") << 3000 << "i * 5 - 60 * (i / 288)";
    // Row 1 starts at minute 19995 and row 3000 at minute 5000, so Id order is the exact reverse
    // of date order.
    QTest::newRow("backwards") << 3000 << "20000 - i * 5";
    // 3001 is prime, so the 3000 remainders all differ and no two rows share a start; row 1 gets
    // 1917 * 5 = 9585.
    QTest::newRow("shuffled") << 3000 << "(i * 7919) % 3001 * 5";
  }
  void manyRowsComeInIdOrder() {
    QFETCH(int, count);
    QFETCH(QString, minuteOf);
    MakeStoredDb({});
    {
      TRawDb raw(DbFile());
      // The brackets around %2 are needed: in SQLite || binds tighter than * and -, so "i * 5 || '
      // minutes'" would join the 5 to the text first. The other percent signs belong to strftime
      // and, having no digit after them, are left alone by arg().
      QVERIFY(raw.Exec(QStringLiteral(
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1), "
          "s(i, t) AS (SELECT i, datetime('2023-05-01 08:00', (%2) || ' minutes') FROM n) "
          "INSERT INTO TAVLEKLOG(date_from, date_to, moves, duration) "
          "SELECT strftime('%Y-%m-%d %H:%M:%f', t), strftime('%Y-%m-%d %H:%M:%f', t, "
          "'+1 minute'), i, 60 FROM s")
                           .arg(count)
                           .arg(minuteOf)));
    }
    TDatMod mod(kDbName);
    QVERIFY(mod.TavlekDB_Ready(true));
    TSumArr list;
    QVERIFY(mod.Load_SumArr(list, At(2023, 4, 1), At(2023, 6, 30), false));
    QCOMPARE(list.size(), count);
    TRawDb raw(DbFile());
    const QList<QVariantList> stored = raw.Rows(QStringLiteral(
        "SELECT Id, date_from, moves FROM TAVLEKLOG ORDER BY Id"));
    QCOMPARE(stored.size(), count);
    // Checked against the rows as stored, position by position, so that a start or move count
    // given to the wrong Id is found.
    for (int i = 0; i < count; ++i) {
      QCOMPARE(list[i].DBId, stored[i][0].toInt());
      QCOMPARE(list[i].MoveCount, stored[i][2].toInt());
      QCOMPARE(list[i].Start_time, LogDateTimeFromText(stored[i][1].toString()));
      // Each run was stored one minute long, so an end taken from another row would show here.
      QCOMPARE(list[i].Start_time.secsTo(list[i].End_time), 60);
    }
  }

  // The progress of a load hears how far it is; a load it stops answers false and
  // leaves the list as it was.
  void cancelledLoadKeepsTheList() {
    MakeStoredDb({});
    {
      TRawDb raw(DbFile());
      QVERIFY(raw.Exec(QStringLiteral(
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
          "INSERT INTO TAVLEKLOG(date_from, date_to, moves, duration) SELECT "
          "'2023-05-10 08:00:00.000', '2023-05-10 09:00:00.000', i, 60 FROM n")));
    }
    TDatMod mod(kDbName);
    QVERIFY(mod.TavlekDB_Ready(true));
    QList<qsizetype> heard;
    TSumArr list = SomeList();
    // The callback answers true the first time (one entry heard) and false the second time, which
    // stops the load.
    QVERIFY(!mod.Load_SumArr(list, At(2023, 5, 1), At(2023, 5, 31), false,
                             [&heard](qsizetype aRead) {
                               heard.append(aRead);
                               return heard.size() < 2;
                             }));
    // The marker is still the whole list, although rows had been read by then: a stopped load
    // hands over nothing.
    QCOMPARE(list, SomeList());
    QCOMPARE(heard.size(), 2);
    // The numbers are running totals, and the second comes before the last row, so the load really
    // stopped on the way.
    QVERIFY(heard[0] > 0 && heard[1] > heard[0] && heard[1] < 10000);
    // Let go on, the same load reads every row.
    heard.clear();
    // The same module is used again, which shows that a stopped load leaves its connection usable.
    QVERIFY(mod.Load_SumArr(list, At(2023, 5, 1), At(2023, 5, 31), false,
                            [&heard](qsizetype aRead) {
                              heard.append(aRead);
                              return true;
                            }));
    QCOMPARE(list.size(), 10000);
    QVERIFY(!heard.isEmpty());
  }

  // Ids keep growing after the last row is deleted: the key is AUTOINCREMENT.
  void idsAreNotReused() {
    MakeStoredDb(ThreeRuns());
    TDatMod mod(kDbName);
    QVERIFY(mod.TavlekDB_Ready(true));
    // Row 3 has the highest Id. With a plain INTEGER PRIMARY KEY the next insert would get 3
    // again; here it must get 4.
    QVERIFY(mod.Delete_TavlekLog(3));
    QVERIFY(mod.Insert_TavlekLog(At(2023, 5, 13, 8), At(2023, 5, 13, 9), 1, 1));
    const QList<QVariantList> rows = TableDump(DbFile());
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[2][0].toInt(), 4);
  }

  void storedText_data() {
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("milliseconds") << At(2023, 5, 16, 14, 3, 7, 250)
                                  << QStringLiteral("2023-05-16 14:03:07.250");
    // At exactly midnight the time is left out altogether; one millisecond later, in the next row,
    // it is written in full.
    QTest::newRow("midnight") << At(2023, 5, 16) << QStringLiteral("2023-05-16");
    QTest::newRow("just after midnight") << At(2023, 5, 16, 0, 0, 0, 1)
                                         << QStringLiteral("2023-05-16 00:00:00.001");
    QTest::newRow("last millisecond") << At(2023, 5, 16, 23, 59, 59, 999)
                                      << QStringLiteral("2023-05-16 23:59:59.999");
    // The year is padded to four digits, which keeps the order of the texts the same as the order
    // of the dates.
    QTest::newRow("early year") << At(987, 1, 2, 3, 4, 5, 6)
                                << QStringLiteral("0987-01-02 03:04:05.006");
  }
  void storedText() {
    QFETCH(QDateTime, value);
    QFETCH(QString, text);
    QCOMPARE(LogDateTimeText(value), text);
    {
      TDatMod mod(kDbName);
      QVERIFY(mod.TavlekDB_Ready(true));
      // The end is 90 seconds later, so for the midnight row the two columns hold different forms:
      // a date alone and a date with 00:01:30.000.
      QVERIFY(mod.Insert_TavlekLog(value, value.addSecs(90), 4, 90));
    }
    TRawDb raw(DbFile());
    const QList<QVariantList> rows = raw.Rows(QStringLiteral(
        "SELECT date_from, typeof(date_from), date_to, moves, typeof(moves), duration FROM TAVLEKLOG"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][0].toString(), text);
    // SQLite takes a DATETIME column as numeric and would turn text that looks like a number into
    // one. The type check shows that the dates stay text.
    QCOMPARE(rows[0][1].toString(), QStringLiteral("text"));
    QCOMPARE(rows[0][2].toString(), LogDateTimeText(value.addSecs(90)));
    QCOMPARE(rows[0][3].toInt(), 4);
    QCOMPARE(rows[0][4].toString(), QStringLiteral("integer"));
    QCOMPARE(rows[0][5].toInt(), 90);
    // And it reads back as the same moment.
    QCOMPARE(LogDateTimeFromText(text), value);
  }

  void outOfRangeYearIsRefused() {
    MakeStoredDb({});
    TDatMod mod(kDbName);
    QVERIFY(mod.TavlekDB_Ready(true));
    // A year of five digits would break the comparison of dates as text: "10000-..." sorts before
    // "2023-...". The insert answers false and stores no row.
    QVERIFY(!mod.Insert_TavlekLog(At(10000, 1, 1, 1), At(10000, 1, 1, 2), 1, 3600));
    QVERIFY(TableDump(DbFile()).isEmpty());
  }

  void readText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("value"); // invalid: not readable
    QTest::newRow("date alone") << "2023-05-16" << At(2023, 5, 16);
    QTest::newRow("milliseconds") << "2023-05-16 14:03:07.250" << At(2023, 5, 16, 14, 3, 7, 250);
    QTest::newRow("comma") << "2023-05-16 14:03:07,250" << At(2023, 5, 16, 14, 3, 7, 250);
    // The digits are a decimal fraction: .25 is 250 milliseconds, not 25.
    QTest::newRow("short fraction") << "2023-05-16 14:03:07.25" << At(2023, 5, 16, 14, 3, 7, 250);
    QTest::newRow("seconds") << "2023-05-16 14:03:07" << At(2023, 5, 16, 14, 3, 7);
    QTest::newRow("minutes") << "2023-05-16 14:03" << At(2023, 5, 16, 14, 3);
    QTest::newRow("no such day") << "2023-02-30" << QDateTime();
    // Hour 24 is not taken as midnight of the next day.
    QTest::newRow("hour 24") << "2023-05-16 24:00:00.000" << QDateTime();
    QTest::newRow("other order") << "16.05.2023" << QDateTime();
    QTest::newRow("trailing text") << "2023-05-16 14:03:07.250x" << QDateTime();
    QTest::newRow("empty") << "" << QDateTime();
  }
  void readText() {
    QFETCH(QString, text);
    QFETCH(QDateTime, value);
    const QDateTime read = LogDateTimeFromText(text);
    // An unreadable text must give an invalid date-time; the moments themselves are compared only
    // where one is expected.
    QCOMPARE(read.isValid(), value.isValid());
    if (value.isValid())
      QCOMPARE(read, value);
  }

  void loadRange_data() {
    QTest::addColumn<bool>("summary");
    QTest::newRow("rows") << false;
    QTest::newRow("sum") << true;
  }
  void loadRange() {
    QFETCH(bool, summary);
    // The move counts are powers of two, so a total names the rows that were taken: 14 can only be
    // 2 + 4 + 8.
    MakeStoredDb({
        {At(2023, 5, 8, 23, 59, 59, 999), At(2023, 5, 9, 1), 1, 1, 0},   // started 8 May: out
        {At(2023, 5, 9), At(2023, 5, 9, 2), 2, 2, 0},                    // from 9 May 00:00: in
        {At(2023, 5, 12, 12), At(2023, 5, 12, 13), 4, 4, 0},             // in
        {At(2023, 5, 16, 22), At(2023, 5, 16, 23, 59, 59, 999), 8, 8, 0}, // in
        {At(2023, 5, 16, 23), At(2023, 5, 17), 16, 16, 0},               // ends 17 May: out
    });
    TDatMod mod(kDbName);
    QVERIFY(mod.TavlekDB_Ready(true));
    TSumArr list = SomeList();
    // The times of day are ignored.
    QVERIFY(mod.Load_SumArr(list, At(2023, 5, 9, 15, 30), At(2023, 5, 16, 8), summary));
    if (summary) {
      QCOMPARE(list.size(), 1);
      // The sum record spans from the earliest start to the latest end of the rows inside the
      // range, not the range that was asked for.
      QCOMPARE(list[0].Start_time, At(2023, 5, 9));
      QCOMPARE(list[0].End_time, At(2023, 5, 16, 23, 59, 59, 999));
      QCOMPARE(list[0].MoveCount, 2 + 4 + 8);
      // A sum stands for no single row, so it carries the Id 0.
      QCOMPARE(list[0].DBId, 0);
    } else {
      QCOMPARE(list.size(), 3);
      int moves = 0;
      for (const TSumElem &elem : list)
        moves += elem.MoveCount;
      QCOMPARE(moves, 2 + 4 + 8);
    }
  }

  void reversedRangeIsEmpty_data() { loadRange_data(); }
  void reversedRangeIsEmpty() {
    QFETCH(bool, summary);
    MakeStoredDb(ThreeRuns());
    TDatMod mod(kDbName);
    QVERIFY(mod.TavlekDB_Ready(true));
    TSumArr list = SomeList();
    // A range that ends before it begins is no error: the load answers true and empties the list,
    // in sum mode too.
    QVERIFY(mod.Load_SumArr(list, At(2023, 5, 12), At(2023, 5, 9), summary));
    QVERIFY(list.isEmpty());
  }

  void sumMode() {
    MakeStoredDb(ThreeRuns());
    TDatMod mod(kDbName);
    QVERIFY(mod.TavlekDB_Ready(true));
    TSumArr list;
    QVERIFY(mod.Load_SumArr(list, At(2023, 5, 1), At(2023, 5, 31), true));
    QCOMPARE(list.size(), 1);
    // The start comes from the third run and the end from the second, so the two are found
    // independently of each other.
    QCOMPARE(list[0].Start_time, At(2023, 5, 9, 23));
    QCOMPARE(list[0].End_time, At(2023, 5, 12, 7, 30));
    QCOMPARE(list[0].MoveCount, 21);
    QCOMPARE(list[0].Duration, 210);
    QCOMPARE(list[0].DBId, 0);

    // Over no rows: an empty list, not a record of zeros.
    list = SomeList();
    // An SQL sum over no rows still yields one row of NULLs; it must not end up in the list.
    QVERIFY(mod.Load_SumArr(list, At(2022, 1, 1), At(2022, 12, 31), true));
    QVERIFY(list.isEmpty());
  }

  void rowsModeCarriesIds() {
    const QList<TSumElem> runs = ThreeRuns();
    MakeStoredDb(runs);
    {
      TDatMod mod(kDbName);
      QVERIFY(mod.TavlekDB_Ready(true));
      QVERIFY(mod.Delete_TavlekLog(1)); // so that Ids are not simply 1, 2, 3
    }
    // The move counts of the stored runs differ, so they can stand as keys to find each Id without
    // relying on the order of the rows.
    QMap<int, int> idByMoves;
    for (const QVariantList &row : TableDump(DbFile()))
      idByMoves.insert(row[3].toInt(), row[0].toInt());
    QCOMPARE(idByMoves, (QMap<int, int>{{7, 2}, {9, 3}}));

    TDatMod mod(kDbName);
    QVERIFY(mod.TavlekDB_Ready(true));
    TSumArr list;
    QVERIFY(mod.Load_SumArr(list, At(2023, 5, 1), At(2023, 5, 31), false));
    QCOMPARE(list.size(), 2);
    for (const TSumElem &elem : list) {
      QCOMPARE(elem.DBId, idByMoves.value(elem.MoveCount));
      // The Ids were given from 1 in list order, so Id 2 belongs to runs[1]; the deletion did not
      // renumber them.
      const TSumElem &run = runs[elem.DBId - 1];
      QCOMPARE(elem.Start_time, run.Start_time);
      QCOMPARE(elem.End_time, run.End_time);
      QCOMPARE(elem.Duration, run.Duration);
    }
  }

  void nullMovesOrDurationSkipped() {
    MakeStoredDb({{At(2023, 5, 10, 8), At(2023, 5, 10, 9), 5, 60, 0}});
    {
      TRawDb raw(DbFile());
      QVERIFY(raw.Exec(QStringLiteral("INSERT INTO TAVLEKLOG(date_from, date_to, moves, duration) "
                                      "VALUES('2023-05-10 10:00:00.000', '2023-05-10 11:00:00.000', NULL, 5)")));
      QVERIFY(raw.Exec(QStringLiteral("INSERT INTO TAVLEKLOG(date_from, date_to, moves, duration) "
                                      "VALUES('2023-05-10 12:00:00.000', '2023-05-10 13:00:00.000', 6, NULL)")));
      // A row without a start date never meets the range condition.
      QVERIFY(raw.Exec(QStringLiteral("INSERT INTO TAVLEKLOG(date_from, date_to, moves, duration) "
                                      "VALUES(NULL, '2023-05-10 13:00:00.000', 8, 8)")));
    }
    TDatMod mod(kDbName);
    QVERIFY(mod.TavlekDB_Ready(true));
    TSumArr list;
    QVERIFY(mod.Load_SumArr(list, At(2023, 5, 10), At(2023, 5, 10), false));
    // In rows mode a NULL in either column drops the whole row, and of the three added rows none
    // appears.
    QCOMPARE(list.size(), 1);
    QCOMPARE(list[0].MoveCount, 5);
    QVERIFY(mod.Load_SumArr(list, At(2023, 5, 10), At(2023, 5, 10), true));
    QCOMPARE(list.size(), 1);
    // In sum mode a NULL drops out of its own column only: moves are 5 + 6 = 11, durations 60 + 5
    // = 65, each added row giving the value it has.
    QCOMPARE(list[0].MoveCount, 5 + 6);
    QCOMPARE(list[0].Duration, 60 + 5);
  }

  // A result row whose date is NULL gives the zero date-time: day 0, 1899-12-30 00:00.
  void nullDateReadsAsZero() {
    MakeStoredDb({});
    TRawDb raw(DbFile());
    // The row is made by the SELECT itself, without the table, because the range condition would
    // never let a row with a NULL start through.
    QSqlQuery query(raw.Db());
    QVERIFY(query.exec(QStringLiteral("SELECT NULL AS date_from, '2023-05-16 10:00:00.000' AS "
                                      "date_to, 3 AS moves, 4 AS duration, 7 AS ID")));
    QVERIFY(query.next());
    TSumElem elem;
    QCOMPARE(ReadLogRow(query.record(), false, elem), TLogRowRead::Loaded);
    QCOMPARE(elem.Start_time, DaysToDateTime(0));
    QCOMPARE(elem.Start_time, At(1899, 12, 30));
    QCOMPARE(elem.End_time, At(2023, 5, 16, 10));
    QCOMPARE(elem.MoveCount, 3);
    QCOMPARE(elem.Duration, 4);
    QCOMPARE(elem.DBId, 7);
    // The same record read as a sum: its ID column still says 7, but the element gets 0.
    QCOMPARE(ReadLogRow(query.record(), true, elem), TLogRowRead::Loaded);
    QCOMPARE(elem.DBId, 0);
  }

  void unreadableDateFailsTheLoad() {
    MakeStoredDb({{At(2023, 5, 10, 8), At(2023, 5, 10, 9), 5, 60, 0}});
    {
      TRawDb raw(DbFile());
      // The bad text still meets the range, which is compared as text: "2023-05-10 garbage" sorts
      // after "2023-05-10" and before "2023-05-11". So it gets as far as the reading of the date.
      QVERIFY(raw.Exec(QStringLiteral("INSERT INTO TAVLEKLOG(date_from, date_to, moves, duration) "
                                      "VALUES('2023-05-10 garbage', '2023-05-10 11:00', 1, 1)")));
    }
    TDatMod mod(kDbName);
    QVERIFY(mod.TavlekDB_Ready(true));
    TSumArr list = SomeList();
    QVERIFY(!mod.Load_SumArr(list, At(2023, 5, 10), At(2023, 5, 10), false));
    // What was read before the bad row stays.
    QCOMPARE(list.size(), 1);
    // The marker is gone and the good row is there: reading had begun. A load that fails before
    // its first row leaves the list alone, as in notADatabase.
    QCOMPARE(list[0].MoveCount, 5);
  }

  void deleteMissingId() {
    MakeStoredDb(ThreeRuns());
    const QList<QVariantList> before = TableDump(DbFile());
    {
      TDatMod mod(kDbName);
      QVERIFY(mod.TavlekDB_Ready(true));
      // Deleting an Id that does not exist counts as success, since the row is not there
      // afterwards either.
      QVERIFY(mod.Delete_TavlekLog(999));
    }
    QCOMPARE(TableDump(DbFile()), before);
    {
      TDatMod mod(kDbName);
      QVERIFY(mod.TavlekDB_Ready(true));
      QVERIFY(mod.Delete_TavlekLog(2));
    }
    const QList<QVariantList> after = TableDump(DbFile());
    QCOMPARE(after.size(), 2);
    // Rows 1 and 3 keep their Ids and values; only the row between them is gone.
    QCOMPARE(after[0], before[0]);
    QCOMPARE(after[1], before[2]);
  }

  // Insert, delete and load open the connection themselves when needed.
  void operationsOpenTheConnection() {
    MakeStoredDb({});
    {
      // No call of TavlekDB_Ready comes before the operation in any of these blocks; each module
      // starts unopened.
      TDatMod mod(kDbName);
      QVERIFY(mod.Insert_TavlekLog(At(2023, 5, 10, 8), At(2023, 5, 10, 9), 5, 60));
    }
    {
      TDatMod mod(kDbName);
      TSumArr list;
      QVERIFY(mod.Load_SumArr(list, At(2023, 5, 10), At(2023, 5, 10), false));
      QCOMPARE(list.size(), 1);
    }
    {
      TDatMod mod(kDbName);
      QVERIFY(mod.Delete_TavlekLog(1));
    }
    QVERIFY(TableDump(DbFile()).isEmpty());
  }

  void oneConnectionPerModule() {
    const QStringList before = QSqlDatabase::connectionNames();
    {
      TDatMod first(kDbName);
      TDatMod second(kDbName);
      // The connections are registered as soon as the modules are made, before anything is opened.
      QCOMPARE(QSqlDatabase::connectionNames().size(), before.size() + 2);
      QVERIFY(first.TavlekDB_Ready(true));
      QVERIFY(second.TavlekDB_Ready(true));
      QVERIFY(first.Insert_TavlekLog(At(2023, 5, 10, 8), At(2023, 5, 10, 9), 5, 60));
      TSumArr list;
      // The second module sees the row at once, so the insert of the first was committed and not
      // held in an open transaction.
      QVERIFY(second.Load_SumArr(list, At(2023, 5, 10), At(2023, 5, 10), false));
      QCOMPARE(list.size(), 1);
    }
    // Both connections must be gone with their modules, or each use would leave one behind.
    QCOMPARE(QSqlDatabase::connectionNames(), before);
  }

  // --- Failures: each operation answers false and nothing stored is lost or changed.

  void dataFolderIsAFile_data() {
    QTest::addColumn<QString>("blocked");
    QTest::newRow("data folder") << QString();
    QTest::newRow("database folder") << QStringLiteral("/FenwoPaint");
  }
  void dataFolderIsAFile() {
    QFETCH(QString, blocked);
    const QString home = DataHome() + QStringLiteral("/home");
    QDir().mkpath(home);
    qputenv("XDG_DATA_HOME", home.toLocal8Bit());
    const QString filePath = home + blocked;
    // Where home itself is to be the file, the folder just made has to go first. In the other row
    // home stays and the database folder inside it is blocked.
    if (blocked.isEmpty())
      QVERIFY(QDir(home).removeRecursively());
    {
      QFile file(filePath);
      QVERIFY(file.open(QIODevice::WriteOnly));
      QCOMPARE(file.write("not a folder"), 12);
    }
    TDatMod mod(kDbName);
    QVERIFY(!mod.TavlekDB_Ready(false));
    QVERIFY(!mod.TavlekDB_Ready(true));
    QVERIFY(!mod.Insert_TavlekLog(At(2023, 5, 10, 8), At(2023, 5, 10, 9), 5, 60));
    QVERIFY(!mod.Delete_TavlekLog(1));
    TSumArr list = SomeList();
    QVERIFY(!mod.Load_SumArr(list, At(2023, 5, 1), At(2023, 5, 31), false));
    // The load failed before reading a row, so the marker is untouched.
    QCOMPARE(list.size(), 1);
    QCOMPARE(list[0].MoveCount, 77);
    QCOMPARE(FileBytes(filePath), QByteArray("not a folder"));
  }

  void notADatabase() {
    QVERIFY(QDir().mkpath(Folder()));
    QByteArray junk(8192, '\0');
    // The fixed seed makes the same bytes on each run, so a failure can be repeated.
    QRandomGenerator random(20230516);
    for (char &c : junk)
      c = static_cast<char>(random.bounded(256));
    {
      QFile file(DbFile());
      QVERIFY(file.open(QIODevice::WriteOnly));
      QCOMPARE(file.write(junk), junk.size());
    }
    {
      TDatMod mod(kDbName);
      QVERIFY(!mod.TavlekDB_Ready(false));
      QVERIFY(!mod.TavlekDB_Ready(true));
      QVERIFY(!mod.Insert_TavlekLog(At(2023, 5, 10, 8), At(2023, 5, 10, 9), 5, 60));
      QVERIFY(!mod.Delete_TavlekLog(1));
      TSumArr list = SomeList();
      QVERIFY(!mod.Load_SumArr(list, At(2023, 5, 1), At(2023, 5, 31), true));
      QCOMPARE(list.size(), 1);
      QCOMPARE(list[0].MoveCount, 77);
    }
    // A file that cannot be read as a database is left byte for byte as it was, neither emptied
    // nor replaced by a new log.
    QCOMPARE(FileBytes(DbFile()), junk);
    QCOMPARE(QDir(Folder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{kDbName});
  }

  // Makes the log file read-only for this process. Root writes through permission bits,
  // so as root the file is made immutable instead (chattr), and freed again in cleanup().
  bool MakeReadOnly() {
    if (::geteuid() != 0)
      return QFile::setPermissions(DbFile(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), DbFile()}) != 0)
      return false;
    // Set after chattr has succeeded, so MakeWritable takes the flag off only where it was put on.
    fImmutable = DbFile();
    return true;
  }
  // Also called by cleanup() after tests that made nothing read-only. The immutable flag goes
  // first, because permissions cannot be changed while it is set.
  void MakeWritable() {
    if (!fImmutable.isEmpty()) {
      QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), fImmutable});
      fImmutable.clear();
    }
    QFile::setPermissions(DbFile(), QFile::ReadOwner | QFile::WriteOwner);
  }

  void readOnlyFile() {
    MakeStoredDb(ThreeRuns());
    const QList<QVariantList> before = TableDump(DbFile());
    if (!MakeReadOnly())
      QSKIP("this file system cannot make a file read-only for root (chattr +i failed)");
    {
      TDatMod mod(kDbName);
      QVERIFY(mod.TavlekDB_Ready(true)); // the table is there: reading is enough
      QVERIFY(!mod.Insert_TavlekLog(At(2023, 5, 10, 8), At(2023, 5, 10, 9), 5, 60));
      QVERIFY(!mod.Delete_TavlekLog(1));
      TSumArr list;
      QVERIFY(mod.Load_SumArr(list, At(2023, 5, 1), At(2023, 5, 31), false));
      QCOMPARE(list.size(), 3);
    }
    QCOMPARE(TableDump(DbFile()), before);

    // A read-only file without the table cannot be made ready to store.
    MakeWritable();
    // A new file is needed: Ready without creating then leaves one that has no table.
    QVERIFY(QFile::remove(DbFile()));
    {
      TDatMod mod(kDbName);
      QVERIFY(mod.TavlekDB_Ready(false));
    }
    QVERIFY(MakeReadOnly());
    {
      TDatMod mod(kDbName);
      // Opening and looking succeeds on the read-only file; in the next line the failure comes
      // from the table that has to be created.
      QVERIFY(mod.TavlekDB_Ready(false));
      QVERIFY(!mod.TavlekDB_Ready(true));
    }
  }

  void lockedByAnotherConnection_data() {
    QTest::addColumn<bool>("exclusive");
    QTest::newRow("write transaction") << false;
    QTest::newRow("exclusive transaction") << true;
  }
  void lockedByAnotherConnection() {
    QFETCH(bool, exclusive);
    MakeStoredDb(ThreeRuns());
    const QList<QVariantList> before = TableDump(DbFile());
    {
      TRawDb locker(DbFile());
      QVERIFY(locker.IsOpen());
      // BEGIN IMMEDIATE keeps other writers out but lets readers in; BEGIN EXCLUSIVE keeps out
      // both.
      QVERIFY(locker.Exec(exclusive ? QStringLiteral("BEGIN EXCLUSIVE")
                                    : QStringLiteral("BEGIN IMMEDIATE")));
      QVERIFY(locker.Exec(QStringLiteral("INSERT INTO TAVLEKLOG(moves, duration) VALUES(1, 1)")));
      TDatMod mod(kDbName);
      if (exclusive) {
        // Not even the catalogue can be read.
        QVERIFY(!mod.TavlekDB_Ready(true));
        TSumArr list = SomeList();
        QVERIFY(!mod.Load_SumArr(list, At(2023, 5, 1), At(2023, 5, 31), false));
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0].MoveCount, 77);
      } else {
        // Readers may go on; writers wait and then give up.
        QVERIFY(mod.TavlekDB_Ready(true));
        QVERIFY(!mod.Insert_TavlekLog(At(2023, 5, 10, 8), At(2023, 5, 10, 9), 5, 60));
        QVERIFY(!mod.Delete_TavlekLog(1));
        TSumArr list;
        QVERIFY(mod.Load_SumArr(list, At(2023, 5, 1), At(2023, 5, 31), false));
        // The row inserted by the locker is not committed, so the reader sees the three stored
        // runs and not four.
        QCOMPARE(list.size(), 3);
      }
      // Undoes the locker's own row, so the table must equal the dump taken before.
      QVERIFY(locker.Exec(QStringLiteral("ROLLBACK")));
    }
    QCOMPARE(TableDump(DbFile()), before);
    // Once the lock is gone, everything works again.
    TDatMod mod(kDbName);
    QVERIFY(mod.TavlekDB_Ready(true));
    QVERIFY(mod.Insert_TavlekLog(At(2023, 5, 10, 8), At(2023, 5, 10, 9), 5, 60));
    QCOMPARE(TableDump(DbFile()).size(), before.size() + 1);
  }

  // Storing many records into a log that another program holds locked: one wait for the
  // lock ends the store, every record is kept, and the reason is told; afterwards they
  // all go in. (Thirty waits of the busy timeout each would freeze the window a minute.)
  void storeWaitsOnceForALockedLog() {
    MakeStoredDb(ThreeRuns());
    TSumArr records;
    // Each record has its own start, one minute apart, and its own move count, so a lost or
    // repeated one would show in the comparison.
    for (int i = 0; i < 30; ++i)
      records.append(TSumElem{At(2023, 6, 1, 8).addSecs(i * 60), At(2023, 6, 1, 9), i, 60, 0});
    const TSumArr all = records;
    {
      TRawDb locker(DbFile());
      QVERIFY(locker.Exec(QStringLiteral("BEGIN IMMEDIATE")));
      QElapsedTimer clock;
      clock.start();
      QString reason;
      // True does not mean that the records were stored. That shows in the list, which still holds
      // all of them, and in the reason.
      QVERIFY(StoreRecordsInLog(kDbName, records, &reason));
      QCOMPARE(records, all);
      QCOMPARE(reason, QStringLiteral("database is locked"));
      // Ten timeouts leave room for a slow machine and are still far below the thirty that one
      // wait per record would take.
      QVERIFY2(clock.elapsed() < 10 * kLogBusyTimeoutMs, qPrintable(QString::number(clock.elapsed())));
      QVERIFY(locker.Exec(QStringLiteral("ROLLBACK")));
    }
    QString reason;
    QVERIFY(StoreRecordsInLog(kDbName, records, &reason));
    // Records that went into the log are taken out of the list, so an empty list means that
    // nothing is left to store.
    QVERIFY(records.isEmpty());
    QVERIFY(reason.isEmpty());
    QCOMPARE(TableDump(DbFile()).size(), 3 + 30);
  }

  // A real log file damaged after it was written: every operation answers false (or,
  // for the table test, reads what it still can), nothing is loaded from it, and a
  // failing write makes it no worse.
  void damagedFile_data() {
    QTest::addColumn<QString>("damage");
    QTest::newRow("truncated to its first page") << "truncate";
    QTest::newRow("table page overwritten") << "table page";
    QTest::newRow("header overwritten") << "header";
  }
  void damagedFile() {
    QFETCH(QString, damage);
    QList<TSumElem> runs;
    // The seconds repeat after 60 rows, so many runs share a start; the move count i tells them
    // apart.
    for (int i = 0; i < 200; ++i) // a few pages of rows
      runs.append({At(2023, 5, 10, 8, 0, i % 60), At(2023, 5, 10, 9), i, 60, 0});
    MakeStoredDb(runs);
    {
      QFile file(DbFile());
      QVERIFY(file.open(QIODevice::ReadWrite));
      // The damage below needs a fourth page to overwrite, so the test first makes sure that the
      // file is long enough.
      QVERIFY(file.size() > 3 * 4096);
      if (damage == QLatin1String("truncate")) {
        // Leaves the first page, which holds the header and the catalogue, so the table is still
        // known but its rows are gone.
        QVERIFY(file.resize(4096));
      } else {
        // The header of an SQLite file is 100 bytes long; the other case replaces a whole page of
        // 4096 bytes.
        QByteArray junk(damage == QLatin1String("header") ? 100 : 4096, '\0');
        QRandomGenerator random(20240305);
        for (char &c : junk)
          c = static_cast<char>(random.bounded(256));
        // Offset 4096 * 3 = 12288 is the start of the fourth page, well past the catalogue.
        QVERIFY(file.seek(damage == QLatin1String("header") ? 0 : 4096 * 3));
        QCOMPARE(file.write(junk), junk.size());
      }
    }
    const QByteArray damaged = FileBytes(DbFile());

    TDatMod mod(kDbName);
    mod.TavlekDB_Ready(true); // may still read the catalogue of a damaged table
    TSumArr list = SomeList();
    QVERIFY(!mod.Load_SumArr(list, At(2023, 5, 1), At(2023, 5, 31), false));
    QVERIFY(list.size() < runs.size()); // never the whole table from a damaged file
    TSumArr sum = SomeList();
    QVERIFY(!mod.Load_SumArr(sum, At(2023, 5, 1), At(2023, 5, 31), true));
    // The insert has to fail for the damaged header alone. In the other cases it may touch only
    // intact pages, so both answers are accepted.
    QVERIFY(!mod.Insert_TavlekLog(At(2023, 5, 10, 8), At(2023, 5, 10, 9), 5, 60) ||
            damage != QLatin1String("header"));
    // A write must not cut the file shorter; the truncated one is left out of this check.
    QVERIFY(QFileInfo(DbFile()).size() >= damaged.size() || damage == QLatin1String("truncate"));
  }

  // A crash in the middle of a write leaves a hot journal beside the file: the next
  // opening rolls the half-done write back and the stored rows are all there.
  void leftoverJournal() {
    MakeStoredDb(ThreeRuns());
    const QList<QVariantList> before = TableDump(DbFile());
    const QString crashed = DataHome() + QStringLiteral("/crashed");
    QVERIFY(QDir().mkpath(crashed));
    {
      // A write under way, its changed pages already in the file: copy file and journal
      // as a crash would leave them.
      TRawDb writer(DbFile());
      QVERIFY(writer.IsOpen());
      // With a cache of one page SQLite has to write changed pages to the file before the commit.
      // Otherwise they would stay in memory and the copy would hold no half-done write.
      QVERIFY(writer.Exec(QStringLiteral("PRAGMA cache_size=1")));
      QVERIFY(writer.Exec(QStringLiteral("BEGIN")));
      for (int i = 0; i < 300; ++i)
        QVERIFY(writer.Exec(QStringLiteral("INSERT INTO TAVLEKLOG(date_from, date_to, moves, "
                                           "duration) VALUES('2023-05-10 08:00:00.000', "
                                           "'2023-05-10 09:00:00.000', %1, 1)").arg(1000 + i)));
      // The deleted row is one of the three stored runs, so the later comparison shows that old
      // rows come back, not just that new ones vanish.
      QVERIFY(writer.Exec(QStringLiteral("DELETE FROM TAVLEKLOG WHERE moves = 5")));
      QVERIFY(QFileInfo::exists(DbFile() + QStringLiteral("-journal")));
      // Both are copied while the transaction is open, because the rollback below removes the
      // journal. It is found by its name, that of the database plus "-journal", so the copies keep
      // their names.
      for (const QString &suffix : {QString(), QStringLiteral("-journal")})
        QVERIFY(QFile::copy(DbFile() + suffix, crashed + QStringLiteral("/FenwoPaint.db") + suffix));
      QVERIFY(writer.Exec(QStringLiteral("ROLLBACK")));
    }
    // If the copy equalled the rolled-back file, there would be nothing to recover and the rest
    // would prove nothing.
    QVERIFY(FileBytes(crashed + QStringLiteral("/FenwoPaint.db")) != FileBytes(DbFile()));
    QVERIFY(QDir(Folder()).removeRecursively());
    // The copied folder takes the place of the real one. No connection holds a lock on it, so
    // SQLite treats the journal as left by a crash.
    QVERIFY(QDir().rename(crashed, Folder()));

    TDatMod mod(kDbName);
    QVERIFY(mod.TavlekDB_Ready(true));
    TSumArr list;
    QVERIFY(mod.Load_SumArr(list, At(2023, 5, 1), At(2023, 5, 31), false));
    QCOMPARE(list.size(), 3);
    QVERIFY(mod.Insert_TavlekLog(At(2023, 5, 11, 8), At(2023, 5, 11, 9), 6, 60));
    // The journal is used up by the recovery, and the one of the insert is gone after its commit.
    QVERIFY(!QFileInfo::exists(DbFile() + QStringLiteral("-journal")));
    QCOMPARE(TableDump(DbFile()).mid(0, 3), before);
  }

  // Makes a folder read-only for this process (as root: immutable, freed in cleanup()).
  bool MakeFolderReadOnly(const QString &aFolder) {
    // Noted before the attempt, so cleanup() restores the folder even if the change fails.
    fImmutableFolders.append(aFolder);
    // The execute permission stays, as without it the files in the folder could not be opened at
    // all.
    if (::geteuid() != 0)
      return QFile::setPermissions(aFolder, QFile::ReadOwner | QFile::ExeOwner);
    return QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), aFolder}) == 0;
  }

  // A data folder without write access: the stored rows can be read, nothing can be
  // written, and a first use creates nothing.
  void readOnlyFolder() {
    MakeStoredDb(ThreeRuns());
    const QList<QVariantList> before = TableDump(DbFile());
    if (!MakeFolderReadOnly(Folder()))
      QSKIP("this file system cannot make a folder read-only for root (chattr +i failed)");
    {
      TDatMod mod(kDbName);
      QVERIFY(mod.TavlekDB_Ready(true));
      // The file itself is still writable here. The write fails because SQLite has to create its
      // journal in the folder.
      QVERIFY(!mod.Insert_TavlekLog(At(2023, 5, 10, 8), At(2023, 5, 10, 9), 5, 60));
      QVERIFY(!mod.Delete_TavlekLog(1));
      TSumArr list;
      QVERIFY(mod.Load_SumArr(list, At(2023, 5, 1), At(2023, 5, 31), false));
      QCOMPARE(list.size(), 3);
    }
    QCOMPARE(TableDump(DbFile()), before);

    // A first use under a data home without write access.
    const QString home = DataHome() + QStringLiteral("/locked-home");
    QVERIFY(QDir().mkpath(home));
    QVERIFY(MakeFolderReadOnly(home));
    qputenv("XDG_DATA_HOME", home.toLocal8Bit());
    {
      TDatMod mod(kDbName);
      QVERIFY(!mod.TavlekDB_Ready(true));
    }
    // The failed first use must not leave even the database folder behind.
    QVERIFY(QDir(home).isEmpty());
  }

  // A full disk (a small tmpfs, mounted as root): writes fail and change nothing, and a
  // first use that fails leaves no empty file or folder behind.
  void fullDisk() {
    if (::geteuid() != 0)
      QSKIP("mounting a small file system needs root");
    const QString mountPoint = DataHome() + QStringLiteral("/small");
    QVERIFY(QDir().mkpath(mountPoint));
    if (QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                                    QStringLiteral("-o"), QStringLiteral("size=256k"),
                                                    QStringLiteral("tmpfs"), mountPoint}) != 0)
      QSKIP("cannot mount a tmpfs here");
    // Noted right after mounting, so cleanup() unmounts it whichever check fails from here on.
    fMounted = mountPoint;
    qputenv("XDG_DATA_HOME", mountPoint.toLocal8Bit());
    const QString folder = mountPoint + QStringLiteral("/FenwoPaint");
    const QString file = folder + QStringLiteral("/FenwoPaint.db");
    // XDG_DATA_HOME already points to the mount, so the log is made there and not at DbFile(); the
    // checks therefore use the local path.
    MakeStoredDb(ThreeRuns());
    const QList<QVariantList> before = TableDump(file);
    QCOMPARE(before.size(), 3);
    // Fills what is left.
    const auto fill = [&mountPoint] {
      QFile filler(mountPoint + QStringLiteral("/filler"));
      // Unbuffered, so that a full disk shows in the write itself and ends the loop. Append lets a
      // second call go on where the first stopped.
      if (!filler.open(QIODevice::Append | QIODevice::Unbuffered))
        return false;
      const QByteArray block(4096, 'x');
      while (filler.write(block) == block.size()) {
      }
      return true;
    };
    QVERIFY(fill());
    {
      TDatMod mod(kDbName);
      QVERIFY(mod.TavlekDB_Ready(true));
      // Repeated, because a failed write that left something behind could let a later one behave
      // differently.
      for (int i = 0; i < 20; ++i)
        QVERIFY(!mod.Insert_TavlekLog(At(2023, 5, 10, 8), At(2023, 5, 10, 9), 5, 60));
      QVERIFY(!mod.Delete_TavlekLog(1));
    }
    QCOMPARE(TableDump(file), before);

    // First use on the full disk.
    QVERIFY(QDir(folder).removeRecursively());
    QVERIFY(fill()); // what the removed file held is taken too
    {
      TDatMod mod(kDbName);
      QVERIFY(!mod.TavlekDB_Ready(true));
    }
    // An empty database file could still be created on a full disk, so this checks that it is
    // cleaned up when the table cannot be stored.
    QVERIFY(!QFileInfo::exists(file));
    QVERIFY(!QFileInfo::exists(folder));
  }

  // The file is an ordinary SQLite database that the sqlite3 shell reads.
  void openedBySqliteShell() {
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty())
      QSKIP("the sqlite3 command-line shell is not installed");
    // The end is midnight and so is stored as a date alone; the shell's output thus shows both
    // text forms in one row.
    MakeStoredDb({{At(2023, 5, 16, 14, 3, 7, 250), At(2023, 5, 16), 5, 60, 0}});
    QProcess process;
    process.start(shell, {QStringLiteral("-batch"), DbFile(), QStringLiteral(".schema"),
                          QStringLiteral("SELECT date_from, date_to, moves FROM TAVLEKLOG;"),
                          QStringLiteral("PRAGMA integrity_check;")});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    QVERIFY2(out.contains(QStringLiteral("CREATE TABLE TAVLEKLOG")), qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("2023-05-16 14:03:07.250|2023-05-16|5\n")), qPrintable(out));
    // integrity_check answers with a line holding just "ok" when it finds nothing wrong, hence the
    // line breaks on both sides.
    QVERIFY2(out.contains(QStringLiteral("\nok\n")), qPrintable(out));
  }
};

FENWO_TEST_MAIN(TestDBMod)
#include "tst_dbmod.moc"
