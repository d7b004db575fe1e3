// SPDX-License-Identifier: GPL-3.0-or-later
// Stored date texts read in a time zone whose clocks change: each gives the moment and
// the wall-clock date and time a local date-time of that text gives.
#include "DBMod.h"
#include "LogDates.h"
#include "TestEnv.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestLogDates : public QObject {
  Q_OBJECT

private slots:
  void readsAsLocalTime_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("winter day") << "2024-01-15 10:20:30.456";
    QTest::newRow("summer day") << "2024-07-01 23:59:59.999";
    QTest::newRow("midnight, date alone") << "2024-07-02";
    QTest::newRow("clocks forward, before") << "2024-03-31 01:59:59.999";
    QTest::newRow("clocks forward, after") << "2024-03-31 03:00:00.000";
    QTest::newRow("clocks forward, evening") << "2024-03-31 22:00:00.000";
    QTest::newRow("day after clocks forward") << "2024-04-01 00:30:00.000";
    QTest::newRow("clocks back, first 02:30") << "2024-10-27 02:30:00.000";
    QTest::newRow("clocks back, after") << "2024-10-27 03:00:00.001";
    QTest::newRow("day before clocks back") << "2024-10-26 23:00:00.000";
    QTest::newRow("long ago") << "1900-01-01 12:00:00.000";
    QTest::newRow("far ahead") << "2100-06-30 12:00:00.000";
    QTest::newRow("other writer's form") << "2024-07-01T08:05";
    QTest::newRow("leap day") << "2024-02-29 12:00:00.000";
    QTest::newRow("leap day of a 400th year") << "2000-02-29";
    QTest::newRow("last of the year") << "2023-12-31 23:59:59.999";
    QTest::newRow("first of a year") << "2025-01-01 00:00:00.001";
    QTest::newRow("year one") << "0001-01-01 12:00:00.000";
    QTest::newRow("year 9999") << "9999-12-31 12:00:00.000";
  }
  void readsAsLocalTime() {
    QFETCH(QString, text);
    TSumElem expected;
    // What one row of its own gives: the reader that makes local date-times one by one.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("m"));
    {
      db.setDatabaseName(QStringLiteral(":memory:"));
      QVERIFY(db.open());
      QSqlQuery query(db);
      QVERIFY(query.exec(QStringLiteral("SELECT '%1' AS date_from, '%1' AS date_to, 1 AS moves, "
                                        "1 AS duration, 1 AS ID")
                             .arg(text)));
      QVERIFY(query.next());
      QCOMPARE(ReadLogRow(query.record(), false, expected), TLogRowRead::Loaded);
    }
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("m"));
    const QDateTime local = LogDateTimeFromText(text);
    QVERIFY(local.isValid());
    QCOMPARE(expected.Start_time, local);

    TLogDateCache dates;
    for (int pass = 0; pass < 2; ++pass) { // the second from what the first learnt of its day
      QDateTime fromText, fromBytes;
      QVERIFY(dates.FromText(text, fromText));
      QVERIFY(dates.FromUtf8(text.toUtf8(), fromBytes));
      // The bytes' date-time is the one the text's reader makes, to its kind.
      QCOMPARE(fromBytes.timeSpec(), fromText.timeSpec());
      QCOMPARE(fromBytes.offsetFromUtc(), fromText.offsetFromUtc());
      for (const QDateTime &value : {fromText, fromBytes}) {
        QCOMPARE(value.toMSecsSinceEpoch(), local.toMSecsSinceEpoch());
        QCOMPARE(value.date(), local.date());
        QCOMPARE(value.time(), local.time());
        QCOMPARE(value.toLocalTime().time(), local.time());
        QCOMPARE(LogDateTimeText(value), LogDateTimeText(local));
      }
    }
  }

  void unreadableTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("no such day") << "2024-02-30 10:00:00.000";
    QTest::newRow("29 February, no leap year") << "2023-02-29";
    QTest::newRow("29 February of a century") << "1900-02-29 10:00:00.000";
    QTest::newRow("31 April") << "2024-04-31";
    QTest::newRow("day 0") << "2024-05-00";
    QTest::newRow("month 0") << "2024-00-10";
    QTest::newRow("month 13") << "2024-13-10 10:00:00.000";
    QTest::newRow("year 0") << "0000-06-10";
    QTest::newRow("minute 60") << "2024-02-10 10:60:00.000";
    QTest::newRow("second 60") << "2024-02-10 10:00:60.000";
    QTest::newRow("a letter in the fraction") << "2024-02-10 10:00:00.0x0";
    QTest::newRow("a sign in the day") << "2024-02-+1";
    QTest::newRow("hour 24") << "2024-02-10 24:00:00.000";
    QTest::newRow("words") << "yesterday";
    QTest::newRow("not ASCII digits") << QString::fromUtf8("２０２４-01-01");
  }
  void unreadableTexts() {
    QFETCH(QString, text);
    TLogDateCache dates;
    // Read after a good text of the same day, which the reader keeps in mind.
    QDateTime value;
    QVERIFY(dates.FromUtf8(QByteArrayLiteral("2024-02-10 10:00:00.000"), value));
    value = QDateTime(QDate(2000, 1, 1), QTime(1, 0));
    const QDateTime before = value;
    QVERIFY(!dates.FromText(text, value));
    QVERIFY(!dates.FromUtf8(text.toUtf8(), value));
    QCOMPARE(value, before);
    QVERIFY(!LogDateTimeFromText(text).isValid());
  }

  // A whole log around both changes of the clocks, loaded: every run reads as the local
  // date-time of its stored text, and runs keep their Id order.
  void loadAcrossChangesOfTheClocks() {
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    QVERIFY(QDir().mkpath(home.path() + QStringLiteral("/FenwoPaint")));
    QList<QDateTime> starts;
    {
      TDatMod mod(QStringLiteral("FenwoPaint.db"));
      // On Windows no variable moves the log: the test starts from it removed there.
      QFile::remove(mod.FilePath());
      QVERIFY(mod.TavlekDB_Ready(true));
      // Every 97 minutes from March to November, then a few going back in time.
      QDateTime at(QDate(2024, 3, 29), QTime(0, 0, 0, 125));
      while (at.date() < QDate(2024, 11, 2)) {
        starts.append(at);
        at = at.addSecs(97 * 60);
      }
      for (int i = 0; i < 20; ++i)
        starts.append(QDateTime(QDate(2024, 10, 27), QTime(3, 0)).addSecs(-600 * i));
      TSumArr records;
      for (const QDateTime &start : std::as_const(starts))
        records.append({start, start.addSecs(60), 1, 60, 0});
      QList<int> all;
      for (int i = 0; i < records.size(); ++i)
        all.append(i);
      QCOMPARE(mod.Insert_TavlekLogBatch(records, all).size(), records.size());
    }
    TDatMod mod(QStringLiteral("FenwoPaint.db"));
    QVERIFY(mod.TavlekDB_Ready(true));
    TSumArr list;
    QVERIFY(mod.Load_SumArr(list, QDateTime(QDate(2024, 1, 1), QTime()),
                            QDateTime(QDate(2024, 12, 31), QTime()), false));
    QCOMPARE(list.size(), starts.size());
    for (int i = 0; i < list.size(); ++i) {
      QCOMPARE(list[i].DBId, i + 1);
      QCOMPARE(list[i].Start_time.date(), starts[i].date());
      QCOMPARE(list[i].Start_time.time(), starts[i].time());
      QCOMPARE(list[i].End_time.time(), starts[i].addSecs(60).time());
      // The text keeps no offset: in the hour the clocks go back it names two moments,
      // and reads as one of them.
      const auto inTheRepeatedHour = [](const QDateTime &aAt) {
        return aAt.date() == QDate(2024, 10, 27) && aAt.time().hour() == 2;
      };
      const bool twice =
          inTheRepeatedHour(starts[i]) || inTheRepeatedHour(starts[i].addSecs(60));
      if (twice) {
        const qint64 apart = qAbs(list[i].Start_time.secsTo(starts[i]));
        QVERIFY2(apart == 0 || apart == 3600, qPrintable(QString::number(apart)));
      } else {
        QCOMPARE(list[i].Start_time, starts[i]);
        QCOMPARE(list[i].End_time, starts[i].addSecs(60));
      }
    }
  }
};

int main(int argc, char **argv) {
  fenwo::test::UseTimeZone("Europe/Warsaw");
  fenwo::test::IsolateUserFolders();
  QCoreApplication app(argc, argv);
  TestLogDates tc;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&tc, argc, argv);
}

#include "tst_logdates.moc"
