// SPDX-License-Identifier: GPL-3.0-or-later
// Runs summed per local calendar day: empty periods, runs across midnight, the days the
// clocks change, and records outside the period. The test runs in Central European
// time, where 31 March 2024 has 23 hours and 27 October 2024 has 25.
#include "DayStats.h"
#include "TestEnv.h"

#include <QTest>

namespace {

QDateTime At(int aMonth, int aDay, int aHour, int aMinute = 0) {
  return QDateTime(QDate(2024, aMonth, aDay), QTime(aHour, aMinute));
}

// A run whose duration is the time between its ends, as a run's record has it.
TSumElem Run(const QDateTime &aStart, const QDateTime &aEnd, int aMoves) {
  return {aStart, aEnd, aMoves, static_cast<qint32>(aStart.secsTo(aEnd)), 0};
}

} // namespace

class TestDayStats : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    // The test's own premise: the clocks change on those days here.
    QCOMPARE(QDate(2024, 3, 31).startOfDay().secsTo(QDate(2024, 4, 1).startOfDay()), 23 * 3600);
    QCOMPARE(QDate(2024, 10, 27).startOfDay().secsTo(QDate(2024, 10, 28).startOfDay()), 25 * 3600);
  }

  void perDay_data() {
    QTest::addColumn<TSumArr>("records");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QList<qint64>>("seconds"); // per day of the period
    QTest::addColumn<QList<qint64>>("moves");

    const TSumArr one{Run(At(5, 10, 9), At(5, 10, 10), 7)};
    QTest::newRow("period ending before it starts")
        << one << QDate(2024, 5, 11) << QDate(2024, 5, 10) << QList<qint64>{} << QList<qint64>{};
    QTest::newRow("period without runs")
        << TSumArr{} << QDate(2024, 5, 9) << QDate(2024, 5, 11) << QList<qint64>{0, 0, 0}
        << QList<qint64>{0, 0, 0};
    QTest::newRow("one run on one day")
        << one << QDate(2024, 5, 9) << QDate(2024, 5, 11) << QList<qint64>{0, 3600, 0}
        << QList<qint64>{0, 7, 0};
    QTest::newRow("across midnight, halves")
        << TSumArr{Run(At(5, 10, 23), At(5, 11, 1), 10)} << QDate(2024, 5, 10)
        << QDate(2024, 5, 11) << QList<qint64>{3600, 3600} << QList<qint64>{5, 5};
    // A third of the time before midnight: one move of three, the larger remainder after.
    QTest::newRow("across midnight, uneven")
        << TSumArr{Run(At(5, 10, 23, 30), At(5, 11, 1), 3)} << QDate(2024, 5, 10)
        << QDate(2024, 5, 11) << QList<qint64>{1800, 3600} << QList<qint64>{1, 2};
    QTest::newRow("ending at midnight stays on its day")
        << TSumArr{Run(At(5, 10, 22), At(5, 11, 0), 4)} << QDate(2024, 5, 10)
        << QDate(2024, 5, 11) << QList<qint64>{7200, 0} << QList<qint64>{4, 0};
    QTest::newRow("spring day of 23 hours")
        << TSumArr{Run(At(3, 30, 12), At(4, 1, 12), 47)} << QDate(2024, 3, 30)
        << QDate(2024, 4, 1) << QList<qint64>{12 * 3600, 23 * 3600, 12 * 3600}
        << QList<qint64>{12, 23, 12};
    QTest::newRow("autumn day of 25 hours")
        << TSumArr{Run(At(10, 26, 12), At(10, 28, 12), 49)} << QDate(2024, 10, 26)
        << QDate(2024, 10, 28) << QList<qint64>{12 * 3600, 25 * 3600, 12 * 3600}
        << QList<qint64>{12, 25, 12};
    QTest::newRow("the whole of the short day")
        << TSumArr{Run(At(3, 31, 0), At(4, 1, 0), 5)} << QDate(2024, 3, 31) << QDate(2024, 3, 31)
        << QList<qint64>{23 * 3600} << QList<qint64>{5};
    QTest::newRow("outside the period, before and after")
        << TSumArr{Run(At(5, 8, 9), At(5, 8, 10), 3), Run(At(5, 12, 0), At(5, 12, 1), 3),
                   Run(At(5, 10, 9), At(5, 10, 9, 30), 2)}
        << QDate(2024, 5, 9) << QDate(2024, 5, 11) << QList<qint64>{0, 1800, 0}
        << QList<qint64>{0, 2, 0};
    // Only the part inside counts: two hours of four before the period's first day ends.
    QTest::newRow("partly before the period")
        << TSumArr{Run(At(5, 8, 22), At(5, 9, 2), 4)} << QDate(2024, 5, 9) << QDate(2024, 5, 10)
        << QList<qint64>{7200, 0} << QList<qint64>{2, 0};
    QTest::newRow("partly after the period")
        << TSumArr{Run(At(5, 10, 23), At(5, 11, 2), 6)} << QDate(2024, 5, 9) << QDate(2024, 5, 10)
        << QList<qint64>{0, 3600} << QList<qint64>{0, 2};
    QTest::newRow("no time: counts where it started")
        << TSumArr{Run(At(5, 10, 9), At(5, 10, 9), 1)} << QDate(2024, 5, 10)
        << QDate(2024, 5, 10) << QList<qint64>{0} << QList<qint64>{1};
    QTest::newRow("several runs on a day add up")
        << TSumArr{Run(At(5, 10, 9), At(5, 10, 10), 1), Run(At(5, 10, 11), At(5, 10, 11, 30), 2),
                   Run(At(5, 9, 23), At(5, 10, 1), 4)}
        << QDate(2024, 5, 10) << QDate(2024, 5, 10) << QList<qint64>{3600 + 1800 + 3600}
        << QList<qint64>{1 + 2 + 2};
  }
  void perDay() {
    QFETCH(TSumArr, records);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QList<qint64>, seconds);
    QFETCH(QList<qint64>, moves);
    const TDayStats days = AggregateDays(records, from, to);
    QList<qint64> gotSeconds;
    QList<qint64> gotMoves;
    for (qsizetype i = 0; i < days.size(); ++i) {
      QCOMPARE(days[i].Day, from.addDays(i));
      gotSeconds.append(days[i].Seconds);
      gotMoves.append(days[i].Moves);
    }
    QCOMPARE(gotSeconds, seconds);
    QCOMPARE(gotMoves, moves);
  }

  // The line under the chart: totals, active days, and the average per active day.
  void totals() {
    const TDayStats days = AggregateDays(
        {Run(At(5, 10, 9), At(5, 10, 10), 3), Run(At(5, 12, 9), At(5, 12, 9, 30), 4)},
        QDate(2024, 5, 9), QDate(2024, 5, 15));
    const TStatsTotals totals = SumDays(days);
    QCOMPARE(totals.Days, 7);
    QCOMPARE(totals.ActiveDays, 2);
    QCOMPARE(totals.Seconds, 5400);
    QCOMPARE(totals.Moves, 7);
    QCOMPARE(totals.AverageSeconds, 2700);
    QCOMPARE(totals.AverageMoves, 4); // 3.5 rounded half up
    QCOMPARE(SumDays({}).AverageSeconds, 0);
  }
};

int main(int argc, char **argv) {
  fenwo::test::UseTimeZone("Europe/Warsaw");
  fenwo::test::IsolateUserFolders();
  QCoreApplication app(argc, argv);
  TestDayStats tc;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&tc, argc, argv);
}
#include "tst_daystats.moc"
