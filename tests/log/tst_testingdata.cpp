// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeClock.h"
#include "TestEnv.h"
#include "TestingData.h"

#include <QTest>

namespace {
// A clock that moves on by a fixed step every time it is read.
class TTickingClock final : public IClock {
public:
  // The first reading gives aStart itself and each later one is aStepMs further on, so the nth
  // reading is aStart + (n - 1) * aStepMs.
  TTickingClock(QDateTime aStart, qint64 aStepMs) : fNow(aStart), fStepMs(aStepMs) {}
  QDateTime Now() const override {
    const QDateTime now = fNow;
    fNow = fNow.addMSecs(fStepMs);
    return now;
  }

private:
  // Mutable because Now() is const in the interface, yet each reading has to move the time on.
  mutable QDateTime fNow;
  qint64 fStepMs;
};
} // namespace

class TestTestingData : public QObject {
  Q_OBJECT

private slots:
  void threeRecords() {
    const QDateTime now(QDate(2024, 3, 5), QTime(10, 0, 0, 500));
    TFakeClock clock(now);
    TSumArr list;
    MakeTestingData(list, 3, clock);
    QCOMPARE(list.size(), 3);
    for (int i = 0; i < 3; ++i) {
      // The clock stands still here, so record i lasts i + 2 seconds and ends at now: the first
      // starts 2 seconds before it, the third 4 seconds before.
      QCOMPARE(list[i].Start_time, now.addSecs(-(i + 2)));
      QCOMPARE(list[i].End_time, now);
      QCOMPARE(list[i].MoveCount, i + 1);
      QCOMPARE(list[i].Duration, i + 2);
      QCOMPARE(list[i].DBId, 0);
    }
    // The oldest start is last.
    QVERIFY(list[2].Start_time < list[1].Start_time);
    QVERIFY(list[1].Start_time < list[0].Start_time);
  }

  void nothingForZeroOrLess_data() {
    QTest::addColumn<int>("n");
    QTest::newRow("zero") << 0;
    QTest::newRow("negative") << -5;
  }
  void nothingForZeroOrLess() {
    QFETCH(int, n);
    TFakeClock clock;
    TSumArr list;
    MakeTestingData(list, n, clock);
    QVERIFY(list.isEmpty());
  }

  // The end is a second reading of the clock, taken after the start's.
  void endIsReadAfterStart() {
    const QDateTime start(QDate(2024, 3, 5), QTime(10, 0));
    TTickingClock clock(start, 400);
    TSumArr list;
    MakeTestingData(list, 2, clock);
    QCOMPARE(list.size(), 2);
    QCOMPARE(list[0].Start_time, start.addSecs(-2));
    QCOMPARE(list[0].End_time, start.addMSecs(400));
    QCOMPARE(list[0].Duration, 2);
    // Each record takes two readings, so this one gets the third and fourth, at 800 and 1200 ms.
    // Its start lies 3 seconds before the third. Duration stays the whole 3 seconds, although
    // start and end are 3.4 seconds apart.
    QCOMPARE(list[1].Start_time, start.addMSecs(800).addSecs(-3));
    QCOMPARE(list[1].End_time, start.addMSecs(1200));
    QCOMPARE(list[1].Duration, 3);
  }
};

FENWO_TEST_MAIN(TestTestingData)
#include "tst_testingdata.moc"
