// SPDX-License-Identifier: GPL-3.0-or-later
// The run session on its own: no window, no widgets, a clock that stands still until
// the test moves it, options and moves that the test sets and counts.
#include "FakeClock.h"
#include "RecordingPointer.h"
#include "RunSession.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

QDateTime At(int aDay, int aHour, int aMinute, int aSecond = 0, int aMs = 0) {
  return QDateTime(QDate(2024, 3, aDay), QTime(aHour, aMinute, aSecond, aMs));
}

struct TTestOptions final : IRunOptions {
  bool StopSet = false;
  QTime Stop;
  bool CountOnly = false;
  bool Confirm = true; // the answer to the stop-time question
  int Asked = 0;
  bool StopTimeSet() const override { return StopSet; }
  QTime StopTime() const override { return Stop; }
  bool TimeCountOnly() const override { return CountOnly; }
  bool ConfirmStopTime() override {
    ++Asked;
    return Confirm;
  }
};

struct TTestMover final : IRunMover {
  bool Busy = false;
  bool Launches = true;
  int Launched = 0;
  QList<bool> Stops; // aTakeBack of every StopMove
  bool MoveUnderWay() const override { return Busy; }
  void StopMove(bool aTakeBack) override { Stops << aTakeBack; }
  bool LaunchMove() override {
    if (!Launches)
      return false;
    ++Launched;
    Busy = true;
    return true;
  }
};

} // namespace

class TestRunSession : public QObject {
  Q_OBJECT

  TFakeClock fClock{At(5, 10, 0)};
  TTestOptions fOptions;
  TTestMover fMover;
  TRecordingPointer fPointer;
  std::unique_ptr<TRunSession> fSession;

private slots:
  void init() {
    fClock.Set(At(5, 10, 0));
    fOptions = TTestOptions();
    fMover = TTestMover();
    fPointer.Clear();
    fSession = std::make_unique<TRunSession>(fClock, fOptions, fMover, fPointer);
  }

  void startingAndStoppingCloseOneRecord() {
    QSignalSpy started(fSession.get(), &TRunSession::RunStarted);
    QSignalSpy stopped(fSession.get(), &TRunSession::RunStopped);
    QSignalSpy duration(fSession.get(), &TRunSession::DurationChanged);
    fSession->StartRun();
    QVERIFY(fSession->RunActive());
    QCOMPARE(started.size(), 1);
    QCOMPARE(duration.constLast().constFirst().toString(), QStringLiteral("00:00:00"));
    QCOMPARE(fSession->SumCurrent().Start_time, At(5, 10, 0));
    fSession->tmrSetPosTimer();
    fMover.Busy = false;
    fSession->tmrSetPosTimer();
    fClock.Set(At(5, 10, 3, 2, 999));
    fSession->StopRun();
    QVERIFY(!fSession->RunActive());
    QCOMPARE(stopped.size(), 1);
    QCOMPARE(fSession->SumArr().size(), 1);
    const TSumElem &record = fSession->SumArr().constFirst();
    QCOMPARE(record.Start_time, At(5, 10, 0));
    QCOMPARE(record.End_time, At(5, 10, 3, 2, 999));
    QCOMPARE(record.MoveCount, 2);
    QCOMPARE(record.Duration, 182); // whole seconds, the fraction dropped
    QCOMPARE(record.DBId, 0);
  }

  // The run stops at the first tick at or after its stop moment.
  void tickAtTheStopTime_data() {
    QTest::addColumn<QDateTime>("tick");
    QTest::addColumn<bool>("stops");
    QTest::newRow("10:29:59") << At(5, 10, 29, 59) << false;
    QTest::newRow("10:30:00") << At(5, 10, 30, 0) << true;
    QTest::newRow("11:05") << At(5, 11, 5) << true;
    // The computer slept past the stop time into the next morning.
    QTest::newRow("next morning 09:00") << At(6, 9, 0) << true;
  }
  void tickAtTheStopTime() {
    QFETCH(QDateTime, tick);
    QFETCH(bool, stops);
    fOptions.StopSet = true;
    fOptions.Stop = QTime(10, 30);
    fOptions.CountOnly = true;
    fSession->ToggleRun();
    QCOMPARE(fOptions.Asked, 1);
    fClock.Set(tick);
    fSession->tmrSetPosTimer();
    QCOMPARE(fSession->RunActive(), !stops);
    QCOMPARE(fSession->SumArr().size(), stops ? 1 : 0);
    if (stops)
      QCOMPARE(fSession->SumArr().constFirst().End_time, tick);
  }

  void stopMomentCrossesMidnight_data() {
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QTime>("stop");
    QTest::addColumn<QDateTime>("moment");
    QTest::newRow("later today") << At(5, 10, 0) << QTime(18, 0) << At(5, 18, 0);
    QTest::newRow("past midnight") << At(5, 22, 0) << QTime(0, 30) << At(6, 0, 30);
    QTest::newRow("the start minute itself") << At(5, 10, 0, 30) << QTime(10, 0) << At(6, 10, 0);
  }
  void stopMomentCrossesMidnight() {
    QFETCH(QDateTime, start);
    QFETCH(QTime, stop);
    QFETCH(QDateTime, moment);
    QVERIFY(!fSession->StopMoment().isValid()); // no run yet
    fOptions.StopSet = true;
    fOptions.Stop = stop;
    fClock.Set(start);
    fSession->StartRun();
    QCOMPARE(fSession->StopMoment(), moment);
    fOptions.StopSet = false;
    QVERIFY(!fSession->StopMoment().isValid());
  }

  void durationText_data() {
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<QString>("text");
    QTest::newRow("65 s") << qint64(65'000) << "00:01:05";
    QTest::newRow("just under a second") << qint64(999) << "00:00:00";
    QTest::newRow("25 h 3 min") << qint64((25 * 3600 + 3 * 60) * 1000LL) << "01:03:00";
  }
  void durationText() {
    QFETCH(qint64, elapsedMs);
    QFETCH(QString, text);
    QSignalSpy duration(fSession.get(), &TRunSession::DurationChanged);
    fOptions.CountOnly = true;
    fSession->StartRun();
    fClock.Advance(elapsedMs);
    fSession->tmrSetPosTimer();
    QCOMPARE(duration.constLast().constFirst().toString(), text);
    QCOMPARE(fSession->DurationText(), text);
    QCOMPARE(fMover.Launched, 0); // time count only
    QCOMPARE(fSession->SumCurrent().MoveCount, 0);
  }

  // A move still under way at the next tick is stopped and taken back; nothing else
  // happens that tick.
  void busyTickOnlyStopsTheMove() {
    QSignalSpy duration(fSession.get(), &TRunSession::DurationChanged);
    fSession->StartRun();
    fSession->tmrSetPosTimer();
    QCOMPARE(fMover.Launched, 1);
    const qsizetype durations = duration.size();
    fSession->tmrSetPosTimer();
    QCOMPARE(fMover.Stops, QList<bool>{true});
    QCOMPARE(fMover.Launched, 1);
    QCOMPARE(duration.size(), durations);
    QCOMPARE(fSession->SumCurrent().MoveCount, 1);
    // Stopping the run stops the move without taking it back.
    fSession->StopRun();
    QCOMPARE(fMover.Stops, (QList<bool>{true, false}));
  }

  void aMoveCountsWhenLaunched() {
    fSession->StartRun();
    fMover.Launches = false;
    fSession->tmrSetPosTimer();
    QCOMPARE(fSession->SumCurrent().MoveCount, 0);
    fMover.Launches = true;
    fSession->tmrSetPosTimer();
    QCOMPARE(fSession->SumCurrent().MoveCount, 1);
  }

  void toggleAsksOnlyWithAStopTime_data() {
    QTest::addColumn<bool>("stopSet");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<int>("asked");
    QTest::addColumn<bool>("runs");
    QTest::newRow("no stop time") << false << false << 0 << true;
    QTest::newRow("confirmed") << true << true << 1 << true;
    QTest::newRow("cancelled") << true << false << 1 << false;
  }
  void toggleAsksOnlyWithAStopTime() {
    QFETCH(bool, stopSet);
    QFETCH(bool, confirm);
    QFETCH(int, asked);
    QFETCH(bool, runs);
    QSignalSpy locked(fSession.get(), &TRunSession::StartedByToggle);
    fOptions.StopSet = stopSet;
    fOptions.Stop = QTime(23, 0);
    fOptions.Confirm = confirm;
    fSession->ToggleRun();
    QCOMPARE(fOptions.Asked, asked);
    QCOMPARE(fSession->RunActive(), runs);
    QCOMPARE(locked.size(), runs ? 1 : 0);
    if (!runs)
      return;
    // A second toggle stops, without a question.
    fSession->ToggleRun();
    QCOMPARE(fOptions.Asked, asked);
    QVERIFY(!fSession->RunActive());
  }

  void startRunAloneLocksNothing() {
    QSignalSpy locked(fSession.get(), &TRunSession::StartedByToggle);
    fSession->StartRun();
    QVERIFY(fSession->RunActive());
    QCOMPARE(locked.size(), 0);
  }

  void droppedRunLeavesNoRecord() {
    QSignalSpy stopped(fSession.get(), &TRunSession::RunStopped);
    fSession->StartRun();
    fSession->DropRun();
    QVERIFY(!fSession->RunActive());
    QVERIFY(fSession->SumArr().isEmpty());
    QCOMPARE(stopped.size(), 0);
  }

  void intervalChangesTheTimer() {
    auto *timer = fSession->findChild<QTimer *>(QStringLiteral("tmrSetPos"));
    QVERIFY(timer);
    QCOMPARE(timer->interval(), 80000);
    fSession->SetInterval(5000);
    QCOMPARE(fSession->Interval(), 5000);
    QCOMPARE(timer->interval(), 5000);
  }

  // The user was active when the last input is newer than both the interval's start and
  // the program's own last event (less a slack for the server's own timing).
  void pauseRule_data() {
    QTest::addColumn<qint64>("idle");
    QTest::addColumn<qint64>("intervalStart");
    QTest::addColumn<qint64>("lastOwn");
    QTest::addColumn<bool>("active");
    // Now is 10,000 ms on the program's clock throughout.
    QTest::newRow("quiet since the interval began") << qint64(9000) << qint64(1000) << qint64(-1) << false;
    QTest::newRow("input in the interval") << qint64(3000) << qint64(1000) << qint64(-1) << true;
    QTest::newRow("only the program's own move") << qint64(2000) << qint64(1000) << qint64(8000) << false;
    QTest::newRow("input after the program's move") << qint64(500) << qint64(1000) << qint64(8000) << true;
    QTest::newRow("within the slack") << qint64(8850) << qint64(1000) << qint64(-1) << false;
  }
  void pauseRule() {
    QFETCH(qint64, idle);
    QFETCH(qint64, intervalStart);
    QFETCH(qint64, lastOwn);
    QFETCH(bool, active);
    QCOMPARE(TRunSession::UserWasActive(idle, 10000, intervalStart, lastOwn), active);
    QVERIFY(!TRunSession::UserWasActive(std::nullopt, 10000, intervalStart, lastOwn));
  }

  // With an idle reader, a tick after the user's input launches nothing; the program's
  // own moves through its pointer do not count as the user's.
  // A walk's points pass the session's pointer as they came: sent without waiting for
  // each, handed on by the batch's push, and noted as the program's own input, so a
  // pause for the user's input does not take them for the user's.
  void ownInputPointerSendsWithoutWaiting() {
    qint64 idleMs = 0;
    fSession->SetIdleReader([&idleMs] { return std::optional<qint64>(idleMs); });
    fSession->StartRun();
    QTest::qWait(300);
    idleMs = 60'000;
    fSession->tmrSetPosTimer();
    QCOMPARE(fMover.Launched, 1);
    fMover.Busy = false;

    IPointerBackEnd &own = fSession->OwnInputPointer();
    own.SendCursorPos(1, 2);
    own.SendCursorPos(3, 4);
    own.Push();
    QElapsedTimer sinceOwnMove;
    sinceOwnMove.start();
    QCOMPARE(fPointer.Positions(), (QVector<QPoint>{QPoint(1, 2), QPoint(3, 4)}));
    QCOMPARE(fPointer.Sent, 2);
    QCOMPARE(fPointer.Pushes, 1);

    QTest::qWait(300);
    idleMs = sinceOwnMove.elapsed(); // only the program's own points since
    fSession->tmrSetPosTimer();
    QCOMPARE(fMover.Launched, 2);
  }

  void pauseSkipsTicksAfterTheUsersInput() {
    qint64 idleMs = 0; // the user has just typed
    fSession->SetIdleReader([&idleMs] { return std::optional<qint64>(idleMs); });
    fSession->StartRun();
    QTest::qWait(300);
    fSession->tmrSetPosTimer();
    QCOMPARE(fMover.Launched, 0);
    QCOMPARE(fSession->SumCurrent().MoveCount, 0);
    QVERIFY(fSession->RunActive());

    // Quiet since: the next tick moves, and the move's own events reset the idle time.
    idleMs = 60'000;
    fSession->tmrSetPosTimer();
    QCOMPARE(fMover.Launched, 1);
    fMover.Busy = false;
    fSession->OwnInputPointer().SetCursorPos(3, 4);
    QElapsedTimer sinceOwnMove;
    sinceOwnMove.start();
    QCOMPARE(fPointer.Positions(), QVector<QPoint>{QPoint(3, 4)});
    QTest::qWait(300);
    idleMs = sinceOwnMove.elapsed(); // only the program's own move since
    fSession->tmrSetPosTimer();
    QCOMPARE(fMover.Launched, 2);

    // Without a reader the rule is off.
    fMover.Busy = false;
    idleMs = 0;
    fSession->SetIdleReader({});
    QTest::qWait(300);
    fSession->tmrSetPosTimer();
    QCOMPARE(fMover.Launched, 3);
  }

  // A paused run (a locked screen, battery power) counts its time and launches nothing;
  // the move under way is told to stop; the live status says why; the pause's end lets
  // the next tick move again.
  void pausedRunLaunchesNothing() {
    QSignalSpy changed(fSession.get(), &TRunSession::PauseChanged);
    fSession->StartRun();
    fSession->tmrSetPosTimer();
    QCOMPARE(fMover.Launched, 1); // Busy now
    fSession->SetPause(QStringLiteral("Paused: the screen is locked"));
    QCOMPARE(fMover.Stops, QList<bool>{true});
    QCOMPARE(changed.size(), 1);
    fSession->SetPause(QStringLiteral("Paused: the screen is locked")); // the same: no news
    QCOMPARE(changed.size(), 1);
    fMover.Busy = false;
    fClock.Set(At(5, 10, 0, 3));
    QSignalSpy duration(fSession.get(), &TRunSession::DurationChanged);
    fSession->tmrSetPosTimer();
    fSession->tmrSetPosTimer();
    QCOMPARE(fMover.Launched, 1);
    QCOMPARE(fSession->SumCurrent().MoveCount, 1);
    QCOMPARE(duration.constLast().constFirst().toString(), QStringLiteral("00:00:03"));
    QCOMPARE(fSession->LiveStatusText().section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("Paused: the screen is locked"));

    fSession->SetPause(QString());
    QVERIFY(fSession->LiveStatusText().startsWith(QStringLiteral("Next move in")));
    fSession->tmrSetPosTimer();
    QCOMPARE(fMover.Launched, 2);
    QCOMPARE(changed.size(), 2);
  }
};

QTEST_GUILESS_MAIN(TestRunSession)
#include "tst_runsession.moc"
