// SPDX-License-Identifier: GPL-3.0-or-later
// The system's wall-clock alarm: it wakes its owner at the moment it was set for, on the
// program's clock (a test's clock too), and not before; a disarmed or replaced alarm
// stays quiet.
#include "FakeClock.h"
#include "SystemWallAlarm.h"
#include "TestEnv.h"

#include <QElapsedTimer>
#include <QTest>

class TestWallAlarm : public QObject {
  Q_OBJECT

private slots:
  void wakesAtItsMoment_data() {
    QTest::addColumn<bool>("systemClock");
    QTest::newRow("the system clock") << true;
    QTest::newRow("a clock of its own, years away") << false;
  }
  void wakesAtItsMoment() {
    QFETCH(bool, systemClock);
    TFakeClock fake(QDateTime(QDate(2031, 7, 1), QTime(8, 0)));
    IClock &clock = systemClock ? SystemClock() : static_cast<IClock &>(fake);
    std::unique_ptr<IWallAlarm> alarm = MakeSystemWallAlarm(clock);
    int woken = 0;
    alarm->SetWakeUp([&woken] { ++woken; });
    QElapsedTimer since;
    since.start();
    alarm->Arm(clock.Now().addMSecs(300));
    QTest::qWait(150);
    QCOMPARE(woken, 0);
    QTRY_COMPARE_WITH_TIMEOUT(woken, 1, 3000);
    QVERIFY2(since.elapsed() >= 290, qPrintable(QString::number(since.elapsed())));
    QTest::qWait(100);
    QCOMPARE(woken, 1); // once

    // Armed anew, it wakes at the new moment only; disarmed, not at all.
    alarm->Arm(clock.Now().addSecs(3600));
    alarm->Arm(clock.Now().addMSecs(100));
    QTRY_COMPARE_WITH_TIMEOUT(woken, 2, 3000);
    alarm->Arm(clock.Now().addMSecs(100));
    alarm->Disarm();
    QTest::qWait(300);
    QCOMPARE(woken, 2);

    // A moment already past wakes at once.
    alarm->Arm(clock.Now().addSecs(-60));
    QTRY_COMPARE_WITH_TIMEOUT(woken, 3, 1000);
  }
};

FENWO_TEST_MAIN(TestWallAlarm)
#include "tst_wallalarm.moc"
