// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A run of activity without its faces: whether a run is on, the current record and the
// finished ones, starting and stopping, the stop moment, the timer tick, the duration,
// and "Pause While I'm Active". The window, the tray and the option panel only show it
// and ask it; it learns the user's options and launches moves through two small
// interfaces, and tells what changed through signals.

#include "Clock.h"
#include "PointerBackEnd.h"
#include "StructUnit.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class QTimer;

// What a run reads of the options the user set.
class IRunOptions {
public:
  virtual ~IRunOptions() = default;
  virtual bool StopTimeSet() const = 0; // "Stop Time:" is checked
  virtual QTime StopTime() const = 0;   // its hour and minute
  virtual bool TimeCountOnly() const = 0;
  // Before a run starts with a stop time set: may ask the user and change or clear the
  // stop time. False when the user cancelled: nothing starts then.
  virtual bool ConfirmStopTime() = 0;
};

// Who moves the pointer for a run.
class IRunMover {
public:
  virtual ~IRunMover() = default;
  // A move is under way until its worker's end notification has come.
  virtual bool MoveUnderWay() const = 0;
  // Tells the move under way to stop. With aTakeBack the point it reached and its pen
  // state become the next move's start, and the move is let go.
  virtual void StopMove(bool aTakeBack) = 0;
  // Launches one move to a random point; false when none could be launched.
  virtual bool LaunchMove() = 0;
};

class TRunSession final : public QObject {
  Q_OBJECT

public:
  // aPointer is the pointer the moves go through; the session hands out a pointer that
  // passes every event on to it and notes when it was made (OwnInputPointer).
  TRunSession(IClock &aClock, IRunOptions &aOptions, IRunMover &aMover, IPointerBackEnd &aPointer,
              QObject *aParent = nullptr);
  ~TRunSession() override;

  // A run is active exactly while the run timer (tmrSetPos) runs.
  bool RunActive() const;
  // Stops an active run; else starts one once the stop time is confirmed.
  void ToggleRun();
  void StartRun();
  // Starts a run without the stop-time question, as the command line and the schedule
  // do; the range controls are locked as for a start by hand. Nothing when one is on.
  void StartRunUnasked();
  void StopRun();
  // Ends the run without a record, as when the window closes and drops its records.
  void DropRun();
  // The program is closing: from now on no run starts, whatever a question answers.
  void RefuseStarts() { fRefuseStarts = true; }
  bool StartsRefused() const { return fRefuseStarts; }
  // One tick of the run timer; public so tests can drive a run step by step.
  void tmrSetPosTimer();
  // The first time the stop time of day comes round after the run started; invalid
  // when no stop time is set or no run has started.
  QDateTime StopMoment() const;
  // The moment the working-hours schedule ends this run (its window's end); invalid when
  // the schedule leaves the run alone. A tick at or after it stops the run instead of
  // launching a move, as at the stop moment. Cleared when the run stops.
  void SetPlannedEnd(const QDateTime &aEnd) { fPlannedEnd = aEnd; }
  QDateTime PlannedEnd() const { return fPlannedEnd; }

  // The time between ticks; takes effect at once, the next tick a full interval away.
  void SetInterval(int aMs);
  int Interval() const;
  // "Random Spread": each tick's interval is drawn from Interval() x (1 +- aPercent/100),
  // never below one second (0: every tick exactly Interval()).
  void SetIntervalSpread(int aPercent);
  int IntervalSpread() const { return fSpreadPercent; }
  // Milliseconds until the next tick; -1 when no run is on.
  int NextTickInMs() const;

  // When the next move comes, when the run stops by itself, and a note for this run
  // (SetRunNote), one line each; empty when no run is on. The Start button's hint and
  // the tray's tooltip show it.
  QString LiveStatusText() const;
  // A note shown with the live status until the run stops.
  void SetRunNote(const QString &aNote) { fRunNote = aNote; }
  // Why runs launch no moves for now ("Paused: the screen is locked"), shown as the live
  // status; empty: they do. A move under way is told to stop. The run's time goes on.
  void SetPause(const QString &aReason);
  const QString &Pause() const { return fPause; }

  // The run's time so far as "hh:mm:ss"; whole days are not shown.
  QString DurationText() const;
  QDateTime WorkTime() const { return fWorkTime; }
  // The current run's whole seconds so far; stopped: the last run's, 0 before any.
  int ShownSeconds() const;
  // The current run's moves; stopped: the last run's, 0 before any.
  int ShownMoves() const { return fSumCurrent.MoveCount; }
  const TSumElem &SumCurrent() const { return fSumCurrent; }
  const TSumArr &SumArr() const { return fSumArr; }
  TSumArr &SumArrRef() { return fSumArr; }

  // "Pause While I'm Active": reads the session's idle time (milliseconds since the
  // last input, nothing when unread this time). Without a reader the rule is off.
  void SetIdleReader(std::function<std::optional<qint64>()> aIdleMs);
  IPointerBackEnd &OwnInputPointer();
  // True when the session saw input since the last tick (or the run's start) and since
  // the last event of the program's own. Each call starts the next interval.
  bool UserActiveDuringInterval();
  // The rule itself, on one clock: the idle time read now, when the interval started
  // and when the program last moved the pointer itself (-1: never).
  static bool UserWasActive(std::optional<qint64> aIdleMs, qint64 aNowMs, qint64 aIntervalStartMs,
                            qint64 aLastOwnInputMs);

signals:
  void RunStarted();
  // After a run started by ToggleRun (the button, the keys, the tray): the range
  // controls are locked for the run.
  void StartedByToggle();
  void RunStopped();
  void DurationChanged(const QString &aText);
  // Once a second during a run, after DurationChanged: the live status may have changed
  // (the time to the next move).
  void SecondPassed();
  // The reason of SetPause changed.
  void PauseChanged();

private:
  QString StopLine(const QDateTime &aNow) const;
  static QString DaySuffix(const QDateTime &aMoment, const QDateTime &aNow);
  void ArmLiveTimer();
  void LiveTimerFired();
  qint64 RunMSecs() const;
  void DrawNextInterval();

  IClock &fClock;
  IRunOptions &fOptions;
  IRunMover &fMover;
  QTimer *tmrSetPos = nullptr;
  QTimer *fLiveTimer = nullptr; // single shot, armed only while a run is on
  int fBaseIntervalMs = 0;
  int fSpreadPercent = 0;
  int fLastRunSeconds = 0;
  QString fRunNote;
  QString fPause;
  QDateTime fPlannedEnd;
  QDateTime fWorkTime;
  qint64 fWorkTimeMSecs = 0; // fWorkTime as a moment
  TSumArr fSumArr;
  TSumElem fSumCurrent;

  std::function<std::optional<qint64>()> fIdleMs;
  std::unique_ptr<IPointerBackEnd> fOwnInputPointer;
  QElapsedTimer fOwnInputClock;
  qint64 fLastOwnInputMs = -1;
  qint64 fIntervalStartMs = 0;
  bool fRefuseStarts = false;
};
