// SPDX-License-Identifier: GPL-3.0-or-later
// How runs go by plan, without a window: the working-hours schedule deciding on a
// clock the test moves (a real run session underneath), and the interval's spread.
#include "FakeClock.h"
#include "Random.h"
#include "RecordingPointer.h"
#include "RunSession.h"
#include "Schedule.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

namespace {

struct TTestOptions final : IRunOptions {
  bool StopSet = false;
  QTime Stop;
  bool CountOnly = true;
  bool StopTimeSet() const override { return StopSet; }
  QTime StopTime() const override { return Stop; }
  bool TimeCountOnly() const override { return CountOnly; }
  bool ConfirmStopTime() override { return true; }
};

struct TTestMover final : IRunMover {
  int Launched = 0;
  bool MoveUnderWay() const override { return false; }
  void StopMove(bool) override {}
  bool LaunchMove() override {
    ++Launched;
    return true;
  }
};

// 2024-03-04 is a Monday.
QDateTime On(int aDay, const QString &aTime) {
  return QDateTime(QDate(2024, 3, aDay), QTime::fromString(aTime, QStringLiteral("HH:mm:ss")));
}

// An alarm the test rings by hand; it remembers when it was set for.
struct TTestAlarm final : IWallAlarm {
  QDateTime *ArmedAt = nullptr;
  void Arm(const QDateTime &aAt) override { *ArmedAt = aAt; }
  void Disarm() override { *ArmedAt = QDateTime(); }
  void Ring() const { WakeUp(); }
};

} // namespace

class TestRunPlan : public QObject {
  Q_OBJECT

private slots:
  void parsing_data() {
    QTest::addColumn<QString>("days");
    QTest::addColumn<bool>("daysOk");
    QTest::addColumn<QString>("time");
    QTest::addColumn<bool>("timeOk");
    QTest::newRow("good") << "1111100" << true << "09:30" << true;
    QTest::newRow("all off, midnight") << "0000000" << true << "00:00" << true;
    QTest::newRow("six days, one digit hour") << "111110" << false << "9:30" << false;
    QTest::newRow("a 2, hour 24") << "1111120" << false << "24:00" << false;
    QTest::newRow("eight days, minute 60") << "11111000" << false << "10:60" << false;
    QTest::newRow("blank, seconds") << "" << false << "10:00:00" << false;
  }
  void parsing() {
    QFETCH(QString, days);
    QFETCH(bool, daysOk);
    QFETCH(QString, time);
    QFETCH(bool, timeOk);
    QCOMPARE(ParseScheduleDays(days).has_value(), daysOk);
    if (daysOk)
      QCOMPARE(ScheduleDaysText(*ParseScheduleDays(days)), days);
    QCOMPARE(ParseScheduleTime(time).has_value(), timeOk);
    if (timeOk)
      QCOMPARE(ScheduleTimeText(*ParseScheduleTime(time)), time);
  }

  void windowMustEndAfterItStarts_data() {
    QTest::addColumn<QTime>("from");
    QTest::addColumn<QTime>("to");
    QTest::addColumn<bool>("refused");
    QTest::newRow("09:00-17:00") << QTime(9, 0) << QTime(17, 0) << false;
    QTest::newRow("crossing midnight 22:00-06:00") << QTime(22, 0) << QTime(6, 0) << true;
    QTest::newRow("empty 10:00-10:00") << QTime(10, 0) << QTime(10, 0) << true;
  }
  void windowMustEndAfterItStarts() {
    QFETCH(QTime, from);
    QFETCH(QTime, to);
    QFETCH(bool, refused);
    const QString problem = ScheduleWindowProblem(from, to);
    QCOMPARE(!problem.isEmpty(), refused);
    if (refused)
      QVERIFY2(problem.contains(ScheduleTimeText(to)) && problem.contains(QStringLiteral("midnight")),
               qPrintable(problem));
    // A schedule with such a window never runs.
    TSchedule s;
    s.On = true;
    s.Days.fill(true);
    s.From = from;
    s.To = to;
    for (const QString &t : {QStringLiteral("23:00:00"), QStringLiteral("03:00:00"),
                             QStringLiteral("10:00:00"), QStringLiteral("12:00:00")})
      if (refused)
        QVERIFY(!ScheduleWindowAt(s, On(4, t), std::nullopt).isValid());
  }

  // A day's story: each step sets the clock (or acts by hand) and the keeper decides;
  // after it the run is on or off, and so many records were closed.
  void decisions_data() {
    QTest::addColumn<QString>("days");
    QTest::addColumn<QString>("stopTime"); // empty: "Stop Time:" unchecked
    QTest::addColumn<QStringList>("steps"); // "day hh:mm:ss" or "hand-start"/"hand-stop"
    QTest::addColumn<QString>("states");    // after each step: R running, - stopped
    QTest::addColumn<int>("records");

    QTest::newRow("inside and outside") << "1111100" << ""
        << QStringList{"4 08:59:59", "4 09:00:00", "4 12:00:00", "4 16:59:59", "4 17:00:00", "4 20:00:00"}
        << "-RRR--" << 1;
    QTest::newRow("program starts inside the window") << "1111100" << ""
        << QStringList{"4 13:00:00", "4 17:00:01"} << "R-" << 1;
    QTest::newRow("day switched off (Saturday)") << "1111100" << ""
        << QStringList{"9 09:00:00", "9 12:00:00", "11 09:00:00"} << "--R" << 0;
    QTest::newRow("stopped by hand stays stopped until the next window") << "1111111" << ""
        << QStringList{"4 09:00:00", "hand-stop", "4 09:00:01", "4 16:00:00", "5 09:00:00"}
        << "R---R" << 1;
    QTest::newRow("started by hand outside is left alone") << "1111111" << ""
        << QStringList{"4 08:00:00", "hand-start", "4 09:00:00", "4 17:00:00", "4 18:00:00"}
        << "-RRRR" << 0;
    QTest::newRow("started by hand inside ends with the window") << "1111111" << ""
        << QStringList{"4 10:00:00", "hand-stop", "hand-start", "4 17:00:00"} << "R-R-" << 2;
    QTest::newRow("clock jumps past the start") << "1111100" << ""
        << QStringList{"4 07:00:00", "4 11:30:00"} << "-R" << 0;
    QTest::newRow("clock jumps past the end") << "1111100" << ""
        << QStringList{"4 10:00:00", "4 23:00:00", "5 08:00:00"} << "R--" << 1;
    QTest::newRow("clock jumps over a whole window") << "1111100" << ""
        << QStringList{"4 07:00:00", "4 18:00:00"} << "--" << 0;
    QTest::newRow("asleep from one window into the next") << "1111100" << ""
        << QStringList{"4 10:00:00", "5 10:00:00"} << "RR" << 1;
    QTest::newRow("stop time inside the window ends it early") << "1111100" << "12:00"
        << QStringList{"4 09:00:00", "4 11:59:59", "4 12:00:00", "4 13:00:00"} << "RR--" << 1;
    QTest::newRow("stop time outside the window does not count") << "1111100" << "08:00"
        << QStringList{"4 09:00:00", "4 16:00:00", "4 17:00:00"} << "RR-" << 1;
  }
  void decisions() {
    QFETCH(QString, days);
    QFETCH(QString, stopTime);
    QFETCH(QStringList, steps);
    QFETCH(QString, states);
    QFETCH(int, records);
    TFakeClock clock(On(3, QStringLiteral("12:00:00")));
    TTestOptions options;
    options.StopSet = !stopTime.isEmpty();
    options.Stop = QTime::fromString(stopTime, QStringLiteral("HH:mm"));
    TTestMover mover;
    TRecordingPointer pointer;
    TRunSession session(clock, options, mover, pointer);
    TScheduleKeeper keeper(clock, session, [&options]() -> std::optional<QTime> {
      return options.StopSet ? std::optional<QTime>(options.Stop) : std::nullopt;
    });
    TSchedule schedule;
    schedule.On = true;
    schedule.Days = *ParseScheduleDays(days);
    schedule.From = QTime(9, 0);
    schedule.To = QTime(17, 0);
    keeper.SetSchedule(schedule);

    for (int i = 0; i < steps.size(); ++i) {
      const QString &step = steps[i];
      if (step == QLatin1String("hand-stop")) {
        session.StopRun();
      } else if (step == QLatin1String("hand-start")) {
        session.ToggleRun();
      } else {
        clock.Set(On(step.section(' ', 0, 0).toInt(), step.section(' ', 1)));
        keeper.Check();
      }
      QVERIFY2(session.RunActive() == (states[i] == QLatin1Char('R')),
               qPrintable(QStringLiteral("after step %1 (%2)").arg(i).arg(step)));
    }
    QCOMPARE(int(session.SumArr().size()), records);
  }

  // Local wall-clock time across the spring change (Europe/Berlin, 31 March 2024, 02:00
  // becomes 03:00): a window 01:00-04:00 runs two real hours; a window 02:00-03:00 never
  // opens that day; and on the autumn change (27 October, 03:00 back to 02:00) the
  // window 02:00-03:00 opens once and its run goes on through the hour the clock shows
  // twice.
  void daylightSavingChange() {
    const QTimeZone berlin("Europe/Berlin");
    QVERIFY(berlin.isValid());
    const auto at = [&berlin](int aMonth, int aDay, int aHour, int aMinute) {
      return QDateTime(QDate(2024, aMonth, aDay), QTime(aHour, aMinute), berlin);
    };
    const auto runThrough = [&](const QDateTime &aFrom, qint64 aSeconds, QTime aWindowFrom,
                                QTime aWindowTo, int &aStarts) {
      TFakeClock clock(aFrom);
      TTestOptions options;
      TTestMover mover;
      TRecordingPointer pointer;
      TRunSession session(clock, options, mover, pointer);
      TScheduleKeeper keeper(clock, session, [] { return std::optional<QTime>(); });
      QSignalSpy acted(&keeper, &TScheduleKeeper::ScheduleActed);
      TSchedule s;
      s.On = true;
      s.Days.fill(true);
      s.From = aWindowFrom;
      s.To = aWindowTo;
      keeper.SetSchedule(s);
      qint64 runningSeconds = 0;
      for (qint64 t = 0; t < aSeconds; t += 60) {
        keeper.Check();
        if (session.RunActive())
          runningSeconds += 60;
        clock.Advance(60'000);
      }
      aStarts = 0;
      for (const auto &call : acted)
        aStarts += call.at(0).toBool() ? 1 : 0;
      return runningSeconds;
    };
    int starts = 0;
    QCOMPARE(runThrough(at(3, 31, 0, 0), 6 * 3600, QTime(1, 0), QTime(4, 0), starts), 2 * 3600);
    QCOMPARE(starts, 1);
    QCOMPARE(runThrough(at(3, 31, 0, 0), 6 * 3600, QTime(2, 0), QTime(3, 0), starts), 0);
    QCOMPARE(starts, 0);
    QCOMPARE(runThrough(at(10, 27, 0, 0), 6 * 3600, QTime(2, 0), QTime(3, 0), starts), 2 * 3600);
    QCOMPARE(starts, 1);
  }

  // Switched on inside a window, the schedule starts a run at once (from the event loop).
  void switchedOnInsideAWindowStartsAtOnce() {
    TFakeClock clock(On(4, QStringLiteral("10:00:00")));
    TTestOptions options;
    TTestMover mover;
    TRecordingPointer pointer;
    TRunSession session(clock, options, mover, pointer);
    TScheduleKeeper keeper(clock, session, [] { return std::optional<QTime>(); });
    TSchedule s;
    keeper.SetSchedule(s); // off
    QTest::qWait(20);
    QVERIFY(!session.RunActive());
    s.On = true;
    keeper.SetSchedule(s);
    QTRY_VERIFY(session.RunActive());
  }

  // A new schedule takes a run that is going on inside its window as that window's run;
  // a run outside it is left alone.
  void changedScheduleTakesTheRunGoingOn() {
    TFakeClock clock(On(4, QStringLiteral("16:30:00")));
    TTestOptions options;
    TTestMover mover;
    TRecordingPointer pointer;
    TRunSession session(clock, options, mover, pointer);
    TScheduleKeeper keeper(clock, session, [] { return std::optional<QTime>(); });
    TSchedule s;
    s.On = true;
    s.Days.fill(true);
    keeper.SetSchedule(s); // 09:00-17:00
    keeper.Check();
    QVERIFY(session.RunActive());
    s.To = QTime(18, 0); // the end moved later while its run is on
    keeper.SetSchedule(s);
    clock.Set(On(4, QStringLiteral("17:30:00")));
    keeper.Check();
    QVERIFY(session.RunActive()); // not stopped at the old end
    s.From = QTime(19, 0);
    s.To = QTime(20, 0); // now outside the window: the run is the user's
    keeper.SetSchedule(s);
    clock.Set(On(4, QStringLiteral("20:30:00")));
    keeper.Check();
    QVERIFY(session.RunActive());
    QCOMPARE(int(session.SumArr().size()), 0);
  }

  // The run's tick that falls on the window's end stops the run there and launches no
  // move, whichever of the tick and the once-a-second check comes first; before it, the
  // live status tells when the run stops. A later run the schedule leaves alone moves.
  void tickAtTheWindowsEndMovesNoMore() {
    TFakeClock clock(On(4, QStringLiteral("16:59:00")));
    TTestOptions options;
    options.CountOnly = false;
    TTestMover mover;
    TRecordingPointer pointer;
    TRunSession session(clock, options, mover, pointer);
    session.SetInterval(80'000);
    TScheduleKeeper keeper(clock, session, [] { return std::optional<QTime>(); });
    QSignalSpy acted(&keeper, &TScheduleKeeper::ScheduleActed);
    TSchedule s;
    s.On = true;
    s.Days.fill(true);
    keeper.SetSchedule(s); // 09:00-17:00
    keeper.Check();
    QVERIFY(session.RunActive());
    QVERIFY2(session.LiveStatusText().startsWith(QStringLiteral("The run stops at 17:00:00")),
             qPrintable(session.LiveStatusText()));

    clock.Set(On(4, QStringLiteral("17:00:00")));
    session.tmrSetPosTimer(); // the tick before the keeper's check
    QVERIFY(!session.RunActive());
    QCOMPARE(mover.Launched, 0);
    QCOMPARE(int(session.SumArr().size()), 1);
    QCOMPARE(session.SumArr()[0].MoveCount, 0);
    keeper.Check();
    QCOMPARE(int(session.SumArr().size()), 1);
    QCOMPARE(acted.size(), 2);
    QCOMPARE(acted[0].at(0).toBool(), true);
    QCOMPARE(acted[1].at(0).toBool(), false);

    clock.Set(On(4, QStringLiteral("17:30:00")));
    session.ToggleRun(); // by hand, outside the window: no end of the schedule's
    clock.Advance(80'000);
    session.tmrSetPosTimer();
    QVERIFY(session.RunActive());
    QCOMPARE(mover.Launched, 1);
    QVERIFY(session.LiveStatusText().startsWith(QStringLiteral("Next move in")));
    session.StopRun();
    QCOMPARE(acted.size(), 2); // a stop by hand is not the schedule's
  }

  // The keeper waits for the next opening or closing, and nothing in between.
  void nextBoundary_data() {
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("days");
    QTest::addColumn<QString>("stop"); // empty: none
    QTest::addColumn<QDateTime>("next");
    QTest::newRow("before the window") << On(4, "07:10:00") << "1111100" << "" << On(4, "09:00:00");
    QTest::newRow("inside it") << On(4, "09:00:00") << "1111100" << "" << On(4, "17:00:00");
    QTest::newRow("after it") << On(4, "17:00:00") << "1111100" << "" << On(5, "09:00:00");
    QTest::newRow("Friday evening to Monday") << On(8, "18:00:00") << "1111100" << ""
                                              << On(11, "09:00:00");
    QTest::newRow("Sunday only, from Monday") << On(4, "08:00:00") << "0000001" << ""
                                              << On(10, "09:00:00");
    QTest::newRow("the stop time ends it early") << On(4, "10:00:00") << "1111100" << "12:30"
                                                 << On(4, "12:30:00");
    QTest::newRow("a stop time outside it") << On(4, "10:00:00") << "1111100" << "18:00"
                                            << On(4, "17:00:00");
    QTest::newRow("no day chosen") << On(4, "10:00:00") << "0000000" << "" << QDateTime();
  }
  void nextBoundary() {
    QFETCH(QDateTime, now);
    QFETCH(QString, days);
    QFETCH(QString, stop);
    QFETCH(QDateTime, next);
    TSchedule s;
    s.On = true;
    s.Days = *ParseScheduleDays(days);
    const std::optional<QTime> stopTime =
        stop.isEmpty() ? std::nullopt : std::optional<QTime>(*ParseScheduleTime(stop));
    QCOMPARE(NextScheduleBoundary(s, now, stopTime), next);
    s.On = false;
    QVERIFY(!NextScheduleBoundary(s, now, stopTime).isValid());
  }

  // The keeper sets its alarm for the next opening or closing after every decision, and
  // decides again when the alarm wakes it: at the moment it was set for, or earlier
  // when the clock was set (here: put forward past the opening).
  void keeperSleepsUntilTheNextBoundary() {
    TFakeClock clock(On(4, QStringLiteral("07:00:00")));
    TTestOptions options;
    TTestMover mover;
    TRecordingPointer pointer;
    TRunSession session(clock, options, mover, pointer);
    QDateTime armedAt;
    auto alarm = std::make_unique<TTestAlarm>();
    alarm->ArmedAt = &armedAt;
    TTestAlarm *ring = alarm.get();
    TScheduleKeeper keeper(clock, session, [] { return std::optional<QTime>(); }, nullptr,
                           std::move(alarm));
    TSchedule s;
    s.On = true;
    keeper.SetSchedule(s); // Monday to Friday, 09:00-17:00
    QTRY_COMPARE(armedAt, On(4, QStringLiteral("09:00:00")));
    QCOMPARE(keeper.NextCheck(), armedAt);
    QVERIFY(!session.RunActive());

    clock.Set(On(4, QStringLiteral("10:15:00"))); // the clock jumped
    ring->Ring();
    QVERIFY(session.RunActive());
    QCOMPARE(armedAt, On(4, QStringLiteral("17:00:00")));

    clock.Set(On(4, QStringLiteral("17:00:00")));
    ring->Ring();
    QVERIFY(!session.RunActive());
    QCOMPARE(armedAt, On(5, QStringLiteral("09:00:00")));

    s.On = false;
    keeper.SetSchedule(s);
    QVERIFY(!armedAt.isValid());
    QVERIFY(!keeper.NextCheck().isValid());
  }

  void spreadStaysWithinItsBounds_data() {
    QTest::addColumn<int>("baseMs");
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    QTest::newRow("80 s, 0 %") << 80'000 << 0 << 80'000 << 80'000;
    QTest::newRow("80 s, 10 %") << 80'000 << 10 << 72'000 << 88'000;
    QTest::newRow("80 s, 25 %") << 80'000 << 25 << 60'000 << 100'000;
    QTest::newRow("80 s, 50 %") << 80'000 << 50 << 40'000 << 120'000;
    QTest::newRow("1 s, 50 %: never below 1 s") << 1'000 << 50 << 1'000 << 1'500;
    QTest::newRow("300 s, 50 %") << 300'000 << 50 << 150'000 << 450'000;
  }
  void spreadStaysWithinItsBounds() {
    QFETCH(int, baseMs);
    QFETCH(int, percent);
    QFETCH(int, low);
    QFETCH(int, high);
    RandomSeed(20);
    int seenLow = INT_MAX;
    int seenHigh = INT_MIN;
    for (int i = 0; i < 20'000; ++i) {
      const int ms = SpreadInterval(baseMs, percent);
      QVERIFY2(ms >= low && ms <= high, qPrintable(QString::number(ms)));
      seenLow = qMin(seenLow, ms);
      seenHigh = qMax(seenHigh, ms);
    }
    // Uniform over the whole range: both ends are nearly reached.
    const int slack = (high - low) / 100;
    QVERIFY2(seenLow <= low + slack, qPrintable(QString::number(seenLow)));
    QVERIFY2(seenHigh >= high - slack, qPrintable(QString::number(seenHigh)));
  }

  // The session's timer takes a drawn interval for each tick; the base stays as set.
  void sessionDrawsEachInterval() {
    TFakeClock clock(On(4, QStringLiteral("10:00:00")));
    TTestOptions options;
    TTestMover mover;
    TRecordingPointer pointer;
    TRunSession session(clock, options, mover, pointer);
    session.SetInterval(1'000);
    session.SetIntervalSpread(50);
    RandomSeed(7);
    session.StartRun();
    QSet<int> seen;
    for (int i = 0; i < 4; ++i) {
      const int next = session.NextTickInMs();
      // The run's timer is a coarse one: Qt may let it fire up to 5 % of its interval late.
      QVERIFY2(next >= 0 && next <= 1'500 + 1'500 / 20, qPrintable(QString::number(next)));
      QTest::qWait(next + 20); // the real timer fires and draws the next interval
      seen.insert((session.NextTickInMs() + 20) / 50);
    }
    QCOMPARE(session.Interval(), 1'000);
    QVERIFY2(seen.size() > 1, "every interval was the same");
    session.StopRun();
  }
};

QTEST_GUILESS_MAIN(TestRunPlan)
#include "tst_runplan.moc"
