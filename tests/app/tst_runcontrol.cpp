// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeClock.h"
#include "Image.h"
#include "MainForm.h"
#include "Parts.h"
#include "Random.h"
#include "RecordingPointer.h"
#include "ScriptedPrompt.h"
#include "TestEnv.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTimer>

namespace {

// Builds a moment in March 2024 in local time; the tests give only the day. 5 March is a Tuesday,
// which is why the texts for a stop on the next day expect "Wed 6 Mar 2024".
QDateTime At(int aDay, int aHour, int aMinute, int aSecond = 0, int aMs = 0) {
  return QDateTime(QDate(2024, 3, aDay), QTime(aHour, aMinute, aSecond, aMs));
}

// Compared character for character, so the \r\n breaks and the blank after "function:" belong to
// the expected value. The 10:30 in it ties it to a test that sets exactly that stop time.
const QString kQuestion = QStringLiteral(
    "You run the action after the end time: '10:30'!\r\n"
    "Choose how to start the function: \r\n"
    "(Yes) - Set end time,\r\n"
    "(No) - Move the stop from now,\r\n"
    "(Cancel) - Turn off time limit");

} // namespace

// Drives the main window with time, prompts and pointer replaced by test doubles. A test sets the
// window's controls, moves the fake clock and calls tmrSetPosTimer() itself, so runs of hours take
// no real waiting. Results are read from the session's records, the controls, and the calls kept
// by the scripted prompt and the recording pointer. Moves are still walked in real time, so tests
// that launch one must wait for the mover before they go on.
class TestRunControl : public QObject {
  Q_OBJECT

  TScriptedPrompt *fPrompt = nullptr;
  // The window gets this same object, so Set() and Advance() change the time the session sees. The
  // fixture keeps ownership, as it does for fPrompt.
  TFakeClock *fClock = nullptr;
  TMainFormTavlek *fWindow = nullptr;

  TMainFormTavlek &Window() { return *fWindow; }
  // Goes through the window's own controls, as a user would. It ticks the box every time, so a
  // test that wants no limit must clear the box afterwards.
  void SetStopTime(int aHour, int aMinute) {
    Ctl<QCheckBox>(*fWindow, "chkStopTime")->setChecked(true);
    Ctl<QTimeEdit>(*fWindow, "edtStopTime")->setTime(QTime(aHour, aMinute));
  }
  // Seeds the generator so that the next move from the current start point is at least
  // aMinLength points long.
  void SeedForLongMove(int aMinLength) {
    // The distance counts from where the mover stands now, so call this directly before the tick
    // that launches the move; a move in between would change the start.
    const TPoint start = fWindow->Mover().Pt();
    for (std::uint64_t seed = 1; seed < 5000; ++seed) {
      RandomSeed(seed);
      // These two draws must match the ones made for a real move: X before Y, with the same
      // bounds. Braces evaluate their elements from left to right, which fixes that order. If the
      // move's draws change, this search predicts the wrong end point.
      const TPoint end{RandomRange(5, fWindow->Image()->width() - 10),
                       RandomRange(16, fWindow->Image()->height() - 10)};
      // Length is the larger of the two axis distances: from (100, 50) to (250, 90) it is max(150,
      // 40) = 150, enough for a minimum of 100.
      if (qMax(qAbs(end.X - start.X), qAbs(end.Y - start.Y)) >= aMinLength) {
        // The trial has used up two numbers of the sequence. Seeding again puts the generator
        // back, so the coming move draws the same end point.
        RandomSeed(seed);
        return;
      }
    }
    QFAIL("no seed gives a long move");
  }
  // Waits until a launched move has ended.
  bool WaitForIdleWorker() {
    // qWaitFor keeps the event loop running while it polls, which a plain sleep would not do.
    // After 10 seconds it gives up and returns false, so callers wrap it in QVERIFY.
    return QTest::qWaitFor([this] { return !fWindow->Mover().ThreadRunning(); }, 10000);
  }

private slots:
  // Qt Test calls this before each test function and again for each data row, so no row sees the
  // window, the clock or the queued answers of another. Every test begins at 10:00 on 5 March
  // unless it sets the clock.
  void init() {
    fPrompt = new TScriptedPrompt;
    fClock = new TFakeClock(At(5, 10, 0));
    TMainFormDeps deps;
    deps.Args = {QStringLiteral("/DEFAULT")};
    deps.Prompt = fPrompt;
    deps.Clock = fClock;
    // Unlike the prompt and the clock, the pointer is handed over with its ownership. Tests reach
    // it later through Window().Pointer() and cast it back to TRecordingPointer.
    deps.Pointer = std::make_unique<TRecordingPointer>();
    fWindow = new TMainFormTavlek(std::move(deps));
    fWindow->show();
  }
  // The window goes first because it was given raw pointers to the clock and the prompt; both must
  // outlive it.
  void cleanup() {
    delete fWindow;
    delete fClock;
    delete fPrompt;
  }

  void startAndStopToggleTheButton() {
    SetStopTime(11, 0);
    QTest::mouseClick(Ctl<QPushButton>(Window(), "btnSetMPos"), Qt::LeftButton);
    QVERIFY(fPrompt->Calls.isEmpty()); // the stop time is still ahead: no question
    QVERIFY(Window().Session().RunActive());
    QCOMPARE(Ctl<QPushButton>(Window(), "btnSetMPos")->text(), QStringLiteral("Stop"));
    // The canvas has no popup menu while a run is active; the check after the stop expects
    // pmCanvas to be back.
    QCOMPARE(Window().Image()->PopupMenu(), nullptr);
    QCOMPARE(Ctl<QLineEdit>(Window(), "edtDuration")->text(), QStringLiteral("00:00:00"));
    QCOMPARE(Window().Session().SumCurrent().Start_time, At(5, 10, 0));

    // 2.999 seconds after the start, so that rounding and truncation give different results: the
    // record must say 2, not 3, while End_time keeps the milliseconds.
    fClock->Set(At(5, 10, 0, 2, 999));
    QTest::mouseClick(Ctl<QPushButton>(Window(), "btnSetMPos"), Qt::LeftButton);
    QVERIFY(!Window().Session().RunActive());
    QCOMPARE(Ctl<QPushButton>(Window(), "btnSetMPos")->text(), QStringLiteral("Start"));
    QCOMPARE(Window().Image()->PopupMenu(), Ctl<QMenu>(Window(), "pmCanvas"));
    QCOMPARE(Window().Session().SumArr().size(), 1);
    const TSumElem &record = Window().Session().SumArr().constFirst();
    QCOMPARE(record.Start_time, At(5, 10, 0));
    QCOMPARE(record.End_time, At(5, 10, 0, 2, 999));
    QCOMPARE(record.Duration, 2); // whole seconds, the fraction dropped
    // No tick took place between the two clicks, so the record is made with no moves in it.
    QCOMPARE(record.MoveCount, 0);
    QCOMPARE(record.DBId, 0);
  }

  // The question comes when the current time, to the minute, is the stop time or later.
  void stopTimeQuestion_data() {
    QTest::addColumn<QTime>("stop");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<bool>("asked");
    QTest::newRow("a minute ahead") << QTime(10, 30) << At(5, 10, 29, 59) << false;
    // Seconds are left out of the comparison: 10:30:30 counts as 10:30, which equals the stop time
    // and asks. In the row above, 10:29:59 counts as 10:29 and does not.
    QTest::newRow("the stop minute itself") << QTime(10, 30) << At(5, 10, 30, 30) << true;
    QTest::newRow("later") << QTime(10, 30) << At(5, 11, 5) << true;
    // Only the times of day are compared. 00:30 is not taken as the coming night's 00:30, so at
    // 23:30 it counts as passed and the question comes.
    QTest::newRow("23:30 against 00:30") << QTime(0, 30) << At(5, 23, 30) << true;
  }
  void stopTimeQuestion() {
    QFETCH(QTime, stop);
    QFETCH(QDateTime, now);
    QFETCH(bool, asked);
    SetStopTime(stop.hour(), stop.minute());
    fClock->Set(now);
    // Queued for every row, though the first row never uses it. Where the question is asked,
    // Cancel lifts the limit and starts the run, so the last check can expect an active run in all
    // rows.
    fPrompt->MessageAnswers.enqueue(QMessageBox::Cancel);
    Window().Session().ToggleRun();
    QCOMPARE(fPrompt->Calls.size(), asked ? 1 : 0);
    if (asked) {
      const TPromptCall &call = fPrompt->Calls.constFirst();
      QCOMPARE(call.Kind, QStringLiteral("MessageBox"));
      QCOMPARE(call.Title, QStringLiteral("Now: '") + now.toString(QStringLiteral("hh:mm")) +
                               QStringLiteral("'"));
      QCOMPARE(call.Icon, TMsgIcon::Question);
      QCOMPARE(call.Buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    }
    QVERIFY(Window().Session().RunActive());
  }

  void questionText() {
    SetStopTime(10, 30);
    // Differs from the stop time on purpose: the text must name the 10:30 that was set, while the
    // current time belongs in the title.
    fClock->Set(At(5, 10, 45));
    fPrompt->MessageAnswers.enqueue(QMessageBox::Cancel);
    Window().Session().ToggleRun();
    QCOMPARE(fPrompt->Calls.constFirst().Text, kQuestion);
  }

  // Cancel turns the limit off and starts the run; closing the box (Escape, the window's
  // close button) answers nothing and starts nothing.
  void cancelTurnsTheLimitOff_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("started");
    QTest::newRow("Cancel") << int(QMessageBox::Cancel) << true;
    // NoButton stands for a box that was dismissed. It must not be treated like Cancel, which
    // would start a run without a limit.
    QTest::newRow("closed") << int(QMessageBox::NoButton) << false;
  }
  void cancelTurnsTheLimitOff() {
    QFETCH(int, answer);
    QFETCH(bool, started);
    // Equal to the 10:00 that init() gives the clock, which is enough to bring up the question.
    SetStopTime(10, 0);
    fPrompt->MessageAnswers.enqueue(static_cast<QMessageBox::StandardButton>(answer));
    Window().Session().ToggleRun();
    QCOMPARE(Ctl<QCheckBox>(Window(), "chkStopTime")->isChecked(), !started);
    QCOMPARE(Ctl<QTimeEdit>(Window(), "edtStopTime")->isEnabled(), !started);
    QCOMPARE(Window().Session().RunActive(), started);
    // The time in the edit survives both answers; Cancel clears only the check box.
    QCOMPARE(Ctl<QTimeEdit>(Window(), "edtStopTime")->time(), QTime(10, 0));
    QVERIFY(Window().Session().SumArr().isEmpty());
  }

  // A stop time that has passed today, or an offset that gives none ahead within a day,
  // would stop the run only a day later (or within the hour): asked again, saying why.
  void passedStopTimesAreAskedAgain_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("why");
    QTest::newRow("Yes: earlier today") << int(QMessageBox::Yes) << "09:00"
        << "09:00 has already passed today (now 10:20). Give a later time, or Cancel and "
           "answer No for a stop after midnight.\nStop time:";
    // The current minute is refused as well: at 10:20:40 a stop at 10:20 is no longer ahead.
    QTest::newRow("Yes: this minute") << int(QMessageBox::Yes) << "10:20"
        << "10:20 has already passed today (now 10:20). Give a later time, or Cancel and "
           "answer No for a stop after midnight.\nStop time:";
    QTest::newRow("Yes: after midnight") << int(QMessageBox::Yes) << "00:30"
        << "00:30 has already passed today (now 10:20). Give a later time, or Cancel and "
           "answer No for a stop after midnight.\nStop time:";
    // The minus sign goes with the hours alone: -60 + 30 = -30 minutes, so 10:20 becomes 09:50,
    // which has passed.
    QTest::newRow("No: -1:30") << int(QMessageBox::No) << "-1:30"
        << "An offset of -1:30 gives no stop time ahead within a day: give one from 00:01 "
           "to 23:59.\nTime offset:";
    QTest::newRow("No: 00:00") << int(QMessageBox::No) << "00:00"
        << "An offset of 00:00 gives no stop time ahead within a day: give one from 00:01 "
           "to 23:59.\nTime offset:";
    // A whole day lands on the current time again, so 23:59 is the largest offset that still gives
    // a stop within a day.
    QTest::newRow("No: a day") << int(QMessageBox::No) << "24:00"
        << "An offset of 24:00 gives no stop time ahead within a day: give one from 00:01 "
           "to 23:59.\nTime offset:";
  }
  void passedStopTimesAreAskedAgain() {
    QFETCH(int, answer);
    QFETCH(QString, entry);
    QFETCH(QString, why);
    const bool offset = answer == QMessageBox::No;
    SetStopTime(9, 0);
    // The 40 seconds show that times are worked out from the whole minute: the value offered is
    // 11:20, and an offset counts from 10:20:00.
    fClock->Set(At(5, 10, 20, 40));
    fPrompt->MessageAnswers.enqueue(static_cast<QMessageBox::StandardButton>(answer));
    fPrompt->InputAnswers.enqueue(entry);
    // The second entry is valid and leads both branches to the same stop, as 10:20 plus 00:45 is
    // 11:05. The checks at the end therefore need no case for each answer.
    fPrompt->InputAnswers.enqueue(offset ? "00:45" : "11:05");
    Window().Session().ToggleRun();

    // The question, the refused entry and the repeated input, in that order; index 2 is the
    // repeat, whose text explains the refusal.
    QCOMPARE(fPrompt->Calls.size(), 3);
    const TPromptCall &again = fPrompt->Calls.at(2);
    QCOMPARE(again.Title, offset ? QStringLiteral("Enter the correct time offset in format hh:mm")
                                 : QStringLiteral("Enter the correct stop time in format hh:mm"));
    QCOMPARE(again.Text, why);
    QCOMPARE(again.Value, offset ? QStringLiteral("01:00") : QStringLiteral("11:20"));
    QVERIFY(Window().Session().RunActive());
    QCOMPARE(Ctl<QTimeEdit>(Window(), "edtStopTime")->time(), QTime(11, 5));
    QCOMPARE(Window().Session().StopMoment(), At(5, 11, 5));
  }

  // The Start button's hint says when the run stops, with the date when that is not
  // today; the tray's tooltip carries the same lines.
  void hintSaysWhenTheRunStops_data() {
    QTest::addColumn<bool>("stopTimeSet");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QTime>("stop");
    QTest::addColumn<QString>("line");
    QTest::newRow("today") << true << At(5, 10, 0) << QTime(18, 0) << "Stops at 18:00";
    // The stop column serves twice here: as the time set before the run, passed at 22:00 and so
    // bringing up the question, and as the expected result of the offset, since 22:00 plus 03:30
    // is 01:30 on the 6th.
    QTest::newRow("after midnight") << true << At(5, 22, 0) << QTime(1, 30)
                                    << "Stops at 01:30 tomorrow, Wed 6 Mar 2024";
    QTest::newRow("no stop time") << false << At(5, 10, 0) << QTime(18, 0)
                                  << "No stop time: the run goes on until it is stopped";
  }
  void hintSaysWhenTheRunStops() {
    QFETCH(bool, stopTimeSet);
    QFETCH(QDateTime, now);
    QFETCH(QTime, stop);
    QFETCH(QString, line);
    SetStopTime(stop.hour(), stop.minute());
    // Must come after SetStopTime(), which ticks the box whatever the row wants.
    Ctl<QCheckBox>(Window(), "chkStopTime")->setChecked(stopTimeSet);
    fClock->Set(now);
    // Foresees the question. 01:30 is earlier than 22:00, so answers are queued; 18:00 is later
    // than 10:00, so none are needed.
    if (stopTimeSet && stop < now.time()) {
      fPrompt->MessageAnswers.enqueue(QMessageBox::No); // an offset past midnight
      fPrompt->InputAnswers.enqueue(QStringLiteral("03:30"));
    }
    Window().Session().ToggleRun();
    QVERIFY(Window().Session().RunActive());
    const QStringList hint = Ctl<QPushButton>(Window(), "btnSetMPos")->toolTip().split('\n');
    QCOMPARE(hint.size(), 3);
    QCOMPARE(hint[0], QStringLiteral("Start, Stop - Ctrl+S"));
    // Only the beginning is checked, as the rest of this line depends on the timer's countdown.
    QVERIFY2(hint[1].startsWith(QStringLiteral("Next move in ")), qPrintable(hint[1]));
    QCOMPARE(hint[2], line);
    // Leaves out the tooltip's first two lines; what remains must equal the hint without its
    // shortcut line.
    QCOMPARE(Window().Tray().TrayToolTip().section('\n', 2), hint[1] + '\n' + hint[2]);
  }

  // Yes: a new stop time; wrong entries are asked again with the value reset.
  void newStopTimeEntries_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QTime>("stop");
    // A single digit is accepted for the minutes and read as 5, giving 12:05.
    QTest::newRow("12:5") << "12:5" << true << QTime(12, 5);
    // Well formed, but earlier than 10:20. Rows that are refused carry an invalid QTime, which the
    // test does not compare.
    QTest::newRow("00:00 has passed") << "00:00" << false << QTime();
    QTest::newRow("23:59") << "23:59" << true << QTime(23, 59);
    QTest::newRow("7") << "7" << false << QTime();
    QTest::newRow("24:00") << "24:00" << false << QTime();
    QTest::newRow("-1:30") << "-1:30" << false << QTime();
    // Minutes above 59 are refused in a stop time, while an offset of 0:90 is accepted.
    QTest::newRow("10:60") << "10:60" << false << QTime();
    QTest::newRow("07:30:00") << "07:30:00" << false << QTime();
    QTest::newRow("empty") << "" << false << QTime();
    QTest::newRow("letters") << "ab:cd" << false << QTime();
    QTest::newRow("blank before the colon") << "12 :30" << false << QTime();
    QTest::newRow("blank at the end") << "12:30 " << false << QTime();
    QTest::newRow("blank at the start") << " 12:30" << false << QTime();
  }
  void newStopTimeEntries() {
    QFETCH(QString, entry);
    QFETCH(bool, accepted);
    QFETCH(QTime, stop);
    SetStopTime(9, 0);
    fClock->Set(At(5, 10, 20));
    fPrompt->MessageAnswers.enqueue(QMessageBox::Yes);
    fPrompt->InputAnswers.enqueue(entry);
    if (!accepted)
      fPrompt->InputAnswers.enqueue(std::nullopt); // then Cancel on the second pass
    Window().Session().ToggleRun();

    // Index 0 is the question itself, so the first input dialog is at index 1.
    const TPromptCall &first = fPrompt->Calls.at(1);
    QCOMPARE(first.Title, QStringLiteral("Input stop time in format hh:mm"));
    QCOMPARE(first.Text, QStringLiteral("Stop time:"));
    QCOMPARE(first.Value, QStringLiteral("11:20")); // an hour after now
    if (accepted) {
      QCOMPARE(fPrompt->Calls.size(), 2);
      QCOMPARE(Ctl<QTimeEdit>(Window(), "edtStopTime")->time(), stop);
      QVERIFY(Window().Session().RunActive());
    } else {
      QCOMPARE(fPrompt->Calls.size(), 3);
      const TPromptCall &second = fPrompt->Calls.at(2);
      QCOMPARE(second.Title, QStringLiteral("Enter the correct stop time in format hh:mm"));
      QCOMPARE(second.Value, QStringLiteral("11:20"));
      // Cancel: nothing starts and nothing changes.
      QVERIFY(!Window().Session().RunActive());
      // The time and the check box must be as they were before the question: a refused entry
      // followed by Cancel leaves no trace in the window.
      QCOMPARE(Ctl<QTimeEdit>(Window(), "edtStopTime")->time(), QTime(9, 0));
      QVERIFY(Ctl<QCheckBox>(Window(), "chkStopTime")->isChecked());
      QVERIFY(Window().Session().SumArr().isEmpty());
    }
  }

  // No: the stop time moves by an offset from now; no range is checked.
  void offsetEntries_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QTime>("stop");
    QTest::newRow("01:00") << "01:00" << true << QTime(11, 20);
    QTest::newRow("-1:30 is half an hour back: passed") << "-1:30" << false << QTime();
    // The hours read as zero, so the minus sign has no effect and the 30 minutes are added: 10:20
    // becomes 10:50.
    QTest::newRow("-0:30 is half an hour ahead") << "-0:30" << true << QTime(10, 50);
    // Minutes of an offset may exceed 59; 90 of them move 10:20 to 11:50.
    QTest::newRow("0:90") << "0:90" << true << QTime(11, 50);
    QTest::newRow("no colon") << "2" << false << QTime();
    QTest::newRow("letters") << "x:10" << false << QTime();
    QTest::newRow("blank before the colon") << "1 :00" << false << QTime();
    QTest::newRow("blank at the end") << "01:00 " << false << QTime();
  }
  void offsetEntries() {
    QFETCH(QString, entry);
    QFETCH(bool, accepted);
    QFETCH(QTime, stop);
    SetStopTime(9, 0);
    // The stop is counted from 10:20, not 10:20:40, so 01:00 gives exactly 11:20.
    fClock->Set(At(5, 10, 20, 40));
    fPrompt->MessageAnswers.enqueue(QMessageBox::No);
    fPrompt->InputAnswers.enqueue(entry);
    if (!accepted)
      fPrompt->InputAnswers.enqueue(std::nullopt);
    Window().Session().ToggleRun();

    const TPromptCall &first = fPrompt->Calls.at(1);
    QCOMPARE(first.Title, QStringLiteral("Enter the time offset in format hh:mm"));
    QCOMPARE(first.Text, QStringLiteral("Time offset:"));
    QCOMPARE(first.Value, QStringLiteral("01:00"));
    if (accepted) {
      QCOMPARE(Ctl<QTimeEdit>(Window(), "edtStopTime")->time(), stop);
      QVERIFY(Window().Session().RunActive());
    } else {
      QCOMPARE(fPrompt->Calls.size(), 3); // asked again
      QCOMPARE(fPrompt->Calls.at(2).Title,
               QStringLiteral("Enter the correct time offset in format hh:mm"));
      QCOMPARE(fPrompt->Calls.at(2).Value, QStringLiteral("01:00"));
      QVERIFY(!Window().Session().RunActive());
      QCOMPARE(Ctl<QTimeEdit>(Window(), "edtStopTime")->time(), QTime(9, 0));
    }
  }

  // A stop time past midnight as seen from the start lies on the next day.
  void stopTimeAfterMidnight_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QDateTime>("moment");
    QTest::newRow("offset 02:30") << int(QMessageBox::No) << "02:30" << At(6, 0, 30);
    QTest::newRow("offset 03:00") << int(QMessageBox::No) << "03:00" << At(6, 1, 0);
  }
  void stopTimeAfterMidnight() {
    QFETCH(int, answer);
    QFETCH(QString, entry);
    QFETCH(QDateTime, moment);
    // Already passed at 22:00, so the question comes and the queued offset can be used.
    SetStopTime(21, 0);
    fClock->Set(At(5, 22, 0));
    fPrompt->MessageAnswers.enqueue(static_cast<QMessageBox::StandardButton>(answer));
    fPrompt->InputAnswers.enqueue(entry);
    // Keeps the ticks from launching moves; only the end of the run matters here.
    Ctl<QCheckBox>(Window(), "chkOnlyTimeCount")->setChecked(true);
    Window().Session().ToggleRun();
    QVERIFY(Window().Session().RunActive());
    QCOMPARE(Window().Session().StopMoment(), moment);

    // At 22:01 and 23:59 the time of day is far beyond 00:30, so a comparison without the date
    // would end the run too early. The third tick is one second before the stop.
    for (const QDateTime &tick : {At(5, 22, 1), At(5, 23, 59), moment.addSecs(-1)}) {
      fClock->Set(tick);
      Window().Session().tmrSetPosTimer();
      QVERIFY2(Window().Session().RunActive(), qPrintable(tick.toString()));
    }
    // The stop moment itself is enough: a tick at exactly this time ends the run, not only one
    // after it.
    fClock->Set(moment);
    Window().Session().tmrSetPosTimer();
    QVERIFY(!Window().Session().RunActive());
  }

  void durationText_data() {
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<QString>("text");
    QTest::newRow("65 s") << qint64(65'000) << "00:01:05";
    QTest::newRow("just under a second") << qint64(999) << "00:00:00";
    QTest::newRow("23:59:59") << qint64((23 * 3600 + 59 * 60 + 59) * 1000LL) << "23:59:59";
    // The text holds a time of day and starts over after 24 hours, so 25 h 3 min shows as
    // 01:03:00.
    QTest::newRow("25 h 3 min") << qint64((25 * 3600 + 3 * 60) * 1000LL) << "01:03:00";
  }
  void durationText() {
    QFETCH(qint64, elapsedMs);
    QFETCH(QString, text);
    // Without this a stop time could end the run on the tick, above all in the row of 25 hours.
    Ctl<QCheckBox>(Window(), "chkStopTime")->setChecked(false);
    Ctl<QCheckBox>(Window(), "chkOnlyTimeCount")->setChecked(true);
    Window().Session().ToggleRun();
    fClock->Advance(elapsedMs);
    Window().Session().tmrSetPosTimer();
    QCOMPARE(Ctl<QLineEdit>(Window(), "edtDuration")->text(), text);
    QVERIFY(Window().Session().RunActive());
  }

  void timeCountOnlyLaunchesNoMove() {
    Ctl<QCheckBox>(Window(), "chkStopTime")->setChecked(false);
    Ctl<QCheckBox>(Window(), "chkOnlyTimeCount")->setChecked(true);
    Window().Session().ToggleRun();
    for (int i = 1; i <= 3; ++i) {
      fClock->Advance(80'000);
      Window().Session().tmrSetPosTimer();
      QVERIFY(!Window().Mover().ThreadRunning());
    }
    QCOMPARE(Window().Session().SumCurrent().MoveCount, 0);
    // Three ticks of 80 seconds make 240 seconds. The time is counted even though no move is
    // launched.
    QCOMPARE(Ctl<QLineEdit>(Window(), "edtDuration")->text(), QStringLiteral("00:04:00"));
    auto &pointer = static_cast<TRecordingPointer &>(Window().Pointer());
    QVERIFY(pointer.Calls().empty());
    Window().Session().ToggleRun();
    QCOMPARE(Window().Session().SumArr().constLast().MoveCount, 0);
  }

  // Each tick launches one move to a point inside the canvas; the record counts them.
  void ticksLaunchMoves() {
    Ctl<QCheckBox>(Window(), "chkStopTime")->setChecked(false);
    Window().Session().ToggleRun();
    for (int i = 0; i < 3; ++i) {
      fClock->Advance(80'000);
      Window().Session().tmrSetPosTimer();
      QVERIFY(Window().Mover().ThreadRunning());
      // Directly after a launch Pt() already holds the planned end point, not the place the
      // pointer has reached.
      const TPoint end = Window().Mover().Pt();
      // The same ranges as in SeedForLongMove(): the lower bound can be drawn, the upper one
      // cannot.
      QVERIFY(end.X >= 5 && end.X < Window().Image()->width() - 10);
      QVERIFY(end.Y >= 16 && end.Y < Window().Image()->height() - 10);
      // A tick that finds the mover still at work launches and counts nothing, so without this
      // wait the count would fall short of 3.
      QVERIFY(WaitForIdleWorker());
    }
    QCOMPARE(Window().Session().SumCurrent().MoveCount, 3);
    fClock->Advance(1500);
    Window().Session().ToggleRun();
    const TSumElem &record = Window().Session().SumArr().constLast();
    QCOMPARE(record.MoveCount, 3);
    // Three times 80 seconds plus 1.5 is 241.5; the half second is dropped.
    QCOMPARE(record.Duration, 241);
    QCOMPARE(record.DBId, 0);
  }

  // The last tick before a stop after midnight says the day too.
  void lastTickBeforeAStopTomorrowSaysTheDay() {
    SetStopTime(23, 0);
    fClock->Set(At(5, 23, 59, 30));
    fPrompt->MessageAnswers.enqueue(QMessageBox::No);
    // Counted from 23:59 with the seconds left out, so the stop is 00:00 on the 6th, only 30
    // seconds away.
    fPrompt->InputAnswers.enqueue(QStringLiteral("00:01"));
    Window().Session().ToggleRun();
    QCOMPARE(Window().Session().StopMoment(), At(6, 0, 0));
    const QString line = Ctl<QPushButton>(Window(), "btnSetMPos")->toolTip().section('\n', 1);
    // With 80 seconds between ticks, the next one comes at about 00:00:50, past the stop, and it
    // is the tick that ends the run. The seconds hang on the real countdown, so only the text
    // around them is checked.
    QVERIFY2(line.startsWith(QStringLiteral("The run stops at 00:00:")) &&
                 line.endsWith(QStringLiteral(" tomorrow, Wed 6 Mar 2024 (stop time 00:00)")),
             qPrintable(line));
  }

  // While one of the program's own dialogs waits for an answer, a tick launches no move
  // (the pointer stays with whoever answers) and the run's time goes on; once it is
  // answered, the next tick moves again.
  void noMoveWhileADialogIsOpen_data() {
    QTest::addColumn<QString>("dialog");
    QTest::newRow("message box") << "message";
    QTest::newRow("input box") << "input";
    QTest::newRow("colour dialog") << "colour";
  }
  void noMoveWhileADialogIsOpen() {
    QFETCH(QString, dialog);
    Ctl<QCheckBox>(Window(), "chkStopTime")->setChecked(false);
    Window().Session().ToggleRun();
    bool opened = false;
    // Starts as true so that the test cannot pass unless the callback has run and found no move.
    bool launched = true;
    QString duration;
    // Set up before the dialog opens because the calls below block until it is answered. The
    // callback then runs inside the dialog's own event loop, and its reject() lets the call
    // return.
    QTimer::singleShot(0, fWindow, [&] {
      QWidget *modal = QApplication::activeModalWidget();
      if (!modal)
        return;
      opened = true;
      fClock->Advance(80'000);
      Window().Session().tmrSetPosTimer();
      launched = Window().Mover().ThreadRunning() || Window().Session().SumCurrent().MoveCount > 0;
      duration = Ctl<QLineEdit>(Window(), "edtDuration")->text();
      static_cast<QDialog *>(modal)->reject();
    });
    QtPrompt prompt; // the real dialogs
    QString value = QStringLiteral("10");
    QColor chosen;
    if (dialog == QLatin1String("message"))
      prompt.MessageBox(fWindow, QStringLiteral("Runing..."), QStringLiteral("Save it?"),
                        TMsgIcon::Question, QMessageBox::Yes | QMessageBox::No);
    else if (dialog == QLatin1String("input"))
      prompt.InputQuery(fWindow, QStringLiteral("Creating testing data"),
                        QStringLiteral("Row count:"), value);
    else
      prompt.ChooseColor(fWindow, Qt::red, chosen);
    QVERIFY(opened);
    QVERIFY(!launched);
    QCOMPARE(duration, QStringLiteral("00:01:20")); // the run's time went on

    // The same tick as before, now with the dialog gone. A count of 1 shows that the tick during
    // the dialog was not counted later.
    fClock->Advance(80'000);
    Window().Session().tmrSetPosTimer();
    QVERIFY(Window().Mover().ThreadRunning());
    QCOMPARE(Window().Session().SumCurrent().MoveCount, 1);
    QVERIFY(WaitForIdleWorker());
  }

  void intervalChangesDuringARun() {
    QCOMPARE(Ctl<QTimer>(Window(), "tmrSetPos")->interval(), 80'000);
    Ctl<QCheckBox>(Window(), "chkStopTime")->setChecked(false);
    Window().Session().ToggleRun();
    Ctl<QSpinBox>(Window(), "seInterval")->setValue(5);
    QCOMPARE(Ctl<QTimer>(Window(), "tmrSetPos")->interval(), 5'000);
    QVERIFY(Window().Session().RunActive());
    // Together with the upper limit below, this shows that the countdown began anew with 5 seconds
    // instead of running out the old one.
    QVERIFY(Ctl<QTimer>(Window(), "tmrSetPos")->remainingTime() > 4'000);
    // Not the old 80 s countdown (a coarse timer may report a little over 5 s).
    QVERIFY(Ctl<QTimer>(Window(), "tmrSetPos")->remainingTime() < 6'000);
    Ctl<QSpinBox>(Window(), "seInterval")->setValue(300);
    QCOMPARE(Ctl<QTimer>(Window(), "tmrSetPos")->interval(), 300'000);
  }

  // A text that is not a number reads as the minimum, 1, at once and after the edit.
  void emptiedIntervalReadsAsOne() {
    Ctl<QCheckBox>(Window(), "chkStopTime")->setChecked(false);
    // The interval drops to one second here, so the real timer may fire during the test; counting
    // time only keeps it from launching a move.
    Ctl<QCheckBox>(Window(), "chkOnlyTimeCount")->setChecked(true);
    Window().Session().ToggleRun();
    Window().activateWindow();
    // Key input goes to the focused widget of an active window, so the focus is set only after
    // this wait.
    QVERIFY(QTest::qWaitForWindowActive(&Window()));
    Ctl<QSpinBox>(Window(), "seInterval")->setFocus();
    Ctl<QSpinBox>(Window(), "seInterval")->selectAll();
    QTest::keyClick(Ctl<QSpinBox>(Window(), "seInterval"), Qt::Key_Backspace);
    QCOMPARE(Ctl<QSpinBox>(Window(), "seInterval")->text(), QString());
    // The interval follows while the box is still empty; the box itself shows "1" only after
    // Return ends the edit.
    QCOMPARE(Ctl<QTimer>(Window(), "tmrSetPos")->interval(), 1'000);
    QVERIFY(Ctl<QTimer>(Window(), "tmrSetPos")->remainingTime() < 2'000);
    QTest::keyClick(Ctl<QSpinBox>(Window(), "seInterval"), Qt::Key_Return);
    QCOMPARE(Ctl<QSpinBox>(Window(), "seInterval")->text(), QStringLiteral("1"));
    QCOMPARE(Ctl<QTimer>(Window(), "tmrSetPos")->interval(), 1'000);
    QVERIFY(Window().Session().RunActive());
  }

  // The click after a move is made only with the pointer on the bare canvas; over one of
  // the window's controls lying on the canvas it is left out, and the move still counts.
  void clickOnlyOnTheBareCanvas_data() {
    QTest::addColumn<QString>("place");
    QTest::addColumn<bool>("clicked");
    QTest::newRow("bare canvas") << "canvas" << true;
    QTest::newRow("option panel") << "pnlOption" << false;
  }
  void clickOnlyOnTheBareCanvas() {
    QFETCH(QString, place);
    QFETCH(bool, clicked);
    QVERIFY(QTest::qWaitForWindowExposed(&Window()));
    TImage *canvas = Window().Image();
    const QPoint corner = canvas->mapToGlobal(QPoint(0, 0));
    // Where the pointer ends for a given end point: over that point of the canvas.
    auto placeOf = [&](const TPoint &aEnd) {
      const QPoint local(aEnd.X, aEnd.Y);
      if (!canvas->rect().contains(local))
        return QStringLiteral("off");
      QWidget *child = canvas->childAt(local);
      while (child && child->parentWidget() != canvas)
        child = child->parentWidget();
      return child ? child->objectName() : QStringLiteral("canvas");
    };
    std::uint64_t seed = 1;
    for (; seed < 20000; ++seed) {
      // Tries out seeds with the draws a move makes, X and then Y, until the end point falls on
      // the wanted place.
      RandomSeed(seed);
      const TPoint end{RandomRange(5, canvas->width() - 10), RandomRange(16, canvas->height() - 10)};
      if (placeOf(end) == place)
        break;
    }
    QVERIFY2(seed < 20000, "no end point found at that place");

    Ctl<QCheckBox>(Window(), "chkStopTime")->setChecked(false);
    Ctl<QComboBox>(Window(), "cbMouseClick")->setCurrentIndex(1); // "Left Click"
    Window().Session().ToggleRun();
    auto &pointer = static_cast<TRecordingPointer &>(Window().Pointer());
    // Seeded again right before the tick, so that nothing done since the search can have used up a
    // number.
    RandomSeed(seed);
    Window().Session().tmrSetPosTimer();
    QVERIFY(WaitForIdleWorker());
    const TPoint end = Window().Mover().Pt();
    // The recorder holds screen positions while Pt() is relative to the canvas, so the canvas
    // corner is added.
    QCOMPARE(pointer.Positions().constLast(), corner + QPoint(end.X, end.Y));
    const QVector<std::uint32_t> expected =
        clicked ? QVector<std::uint32_t>{MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP}
                : QVector<std::uint32_t>{};
    // The press and the release must both be there, in this order; over the panel neither may be.
    QCOMPARE(pointer.ButtonFlags(), expected);
    QCOMPARE(Window().Session().SumCurrent().MoveCount, 1);
    QVERIFY(Window().Session().RunActive());
  }

  // A move launched just before one of the program's own dialogs opened clicks nothing at
  // its end: the dialog may stand over the canvas, and the click would answer it.
  void noClickWhileADialogIsOpen() {
    QVERIFY(QTest::qWaitForWindowExposed(&Window()));
    Ctl<QCheckBox>(Window(), "chkStopTime")->setChecked(false);
    Ctl<QComboBox>(Window(), "cbMouseClick")->setCurrentIndex(1); // "Left Click"
    Window().Session().ToggleRun();
    auto &pointer = static_cast<TRecordingPointer &>(Window().Pointer());
    // The move must still be under way when the box opens; a short one could end and click before
    // that.
    SeedForLongMove(100);
    Window().Session().tmrSetPosTimer();
    QVERIFY(Window().Mover().ThreadRunning());
    bool endedWhileOpen = false;
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, fWindow, [&] {
      auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget());
      // Leaves the box open until the mover is idle, so the end of the move, where the click would
      // be made, falls while the dialog waits.
      if (!modal || Window().Mover().ThreadRunning())
        return;
      endedWhileOpen = true;
      poll.stop();
      modal->reject();
    });
    poll.start();
    QtPrompt prompt; // the move walks and ends while the real box waits
    prompt.MessageBox(fWindow, QStringLiteral("About..."), QStringLiteral("Version"),
                      TMsgIcon::Information, QMessageBox::Ok);
    QVERIFY(endedWhileOpen);
    QVERIFY(!pointer.Positions().isEmpty()); // the move was made...
    QCOMPARE(pointer.ButtonFlags(), QVector<std::uint32_t>{}); // ...and nothing clicked
  }

  // A tick that finds the move still under way stops it and takes back the point reached
  // and the wave state; it launches nothing, counts nothing and leaves the duration. A
  // stop while a move is under way counts that move in the record.
  void busyTickTakesBackTheWorkerState() {
    Ctl<QCheckBox>(Window(), "chkStopTime")->setChecked(false);
    Ctl<QCheckBox>(Window(), "chkMoveDelay")->setChecked(true);
    Ctl<QAction>(Window(), "mniDemoGraph")->trigger(); // the wave pen steps only while drawing
    Ctl<QComboBox>(Window(), "cbShape")->setCurrentIndex(0);
    TChangeColor *cc = Window().Graph().ChangeColor();
    cc->SizeFrom = 1;
    cc->SizeTo = 4;
    // With the range 1 to 4 set above, the wave starts at 2 and rising, a known state from which
    // the expected size can be worked out below.
    Window().Mover().SetLastPenSize(2);
    Window().Mover().SetIncreaseWave(true);
    Window().Session().ToggleRun();
    auto &pointer = static_cast<TRecordingPointer &>(Window().Pointer());
    const QPoint corner = Window().Image()->mapToGlobal(QPoint(0, 0));
    SeedForLongMove(300);
    fClock->Advance(80'000);
    Window().Session().tmrSetPosTimer();
    const TPoint planned = Window().Mover().Pt();
    const QString duration = Ctl<QLineEdit>(Window(), "edtDuration")->text();
    QCOMPARE(Window().Session().SumCurrent().MoveCount, 1);
    // Some points in, far from the end.
    QVERIFY(QTest::qWaitFor([&] { return pointer.Positions().size() >= 6; }, 10000));
    QVERIFY(Window().Mover().ThreadRunning());

    fClock->Advance(80'000);
    Window().Session().tmrSetPosTimer();
    // Read before the event loop runs the one step that may still be waiting.
    const QVector<QPoint> reached = pointer.Positions();
    const QPoint last = reached.constLast() - corner;
    // Pt() held the planned end since the launch; the busy tick replaces it with the last point
    // reached.
    QCOMPARE(Window().Mover().Pt(), (TPoint{last.x(), last.y()}));
    QVERIFY(!(Window().Mover().Pt() == planned));
    // The wave over the points reached: 2 grows to 4, falls to 1, grows again ...
    int size = 2;
    bool grow = true;
    // One step for each recorded position: from 2 the size goes 3, 4, 3, 2, 1, 2. It turns at 4
    // and at 1, so after six points it is back at 2 and rising.
    for (int i = 0; i < reached.size(); ++i) {
      size += grow ? 1 : -1;
      if (grow && size >= 4)
        grow = false;
      else if (!grow && size <= 1)
        grow = true;
    }
    QCOMPARE(Window().Mover().LastPenSize(), size);
    QCOMPARE(Window().Mover().IncreaseWave(), grow);
    QCOMPARE(Window().Session().SumCurrent().MoveCount, 1);
    // The clock has gone on by another 80 seconds, but a busy tick leaves the text from the
    // launching tick.
    QCOMPARE(Ctl<QLineEdit>(Window(), "edtDuration")->text(), duration);
    QVERIFY(WaitForIdleWorker());

    // The next tick launches from the point reached, and a stop during that move counts it.
    fClock->Advance(80'000);
    // Taken after the mover is idle, so it is the index of the first position the next move will
    // record.
    const int before = pointer.Positions().size();
    Window().Session().tmrSetPosTimer();
    QCOMPARE(Window().Session().SumCurrent().MoveCount, 2);
    QVERIFY(QTest::qWaitFor([&] { return pointer.Positions().size() > before; }, 10000));
    // The new move's first position repeats the last one of the interrupted move: it starts there,
    // not at the end once planned.
    QCOMPARE(pointer.Positions().at(before) - corner, last);
    QVERIFY(Window().Mover().ThreadRunning());
    Window().Session().ToggleRun();
    QCOMPARE(Window().Session().SumArr().constLast().MoveCount, 2);
    QVERIFY(WaitForIdleWorker());
  }

  void stopTimeBoxEnablesTheEdit() {
    // Cleared first so that the result does not depend on how the box stands in a new window.
    Ctl<QCheckBox>(Window(), "chkStopTime")->setChecked(false);
    QVERIFY(!Ctl<QTimeEdit>(Window(), "edtStopTime")->isEnabled());
    Ctl<QCheckBox>(Window(), "chkStopTime")->setChecked(true);
    QVERIFY(Ctl<QTimeEdit>(Window(), "edtStopTime")->isEnabled());
  }

  void rangeControlsAreLockedDuringARun() {
    QWidget *random = Find(Window(), QStringLiteral("btnRandomColor"));
    QWidget *marker = Find(Window(), QStringLiteral("imgGreenTo"));
    QWidget *shape = Find(Window(), QStringLiteral("cbShape"));
    // Checked before use, as the pointers are dereferenced below.
    QVERIFY(random && marker && shape);
    Ctl<QCheckBox>(Window(), "chkStopTime")->setChecked(false);
    Window().Session().ToggleRun();
    QVERIFY(!random->isEnabled());
    QVERIFY(!marker->isEnabled());
    // The lock covers the colour range controls only; a check that everything is disabled would be
    // wrong.
    QVERIFY(shape->isEnabled()); // the shape list stays usable
    Window().Session().ToggleRun();
    QVERIFY(random->isEnabled());
    QVERIFY(marker->isEnabled());
  }
};

FENWO_TEST_MAIN(TestRunControl)
#include "tst_runcontrol.moc"
