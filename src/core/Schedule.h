// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Working hours: on the chosen days of the week, a run starts when the day's window opens
// and stops when it closes, in local wall-clock time. The keeper sleeps until the next
// opening or closing; its alarm also wakes it when the clock is set and after a sleep of
// the computer, so a computer that slept through a start or an end, or whose clock
// jumped, finds the right state at once.
//
// Rules: a run that the schedule finds already going when a window opens (started by
// hand before it) is left alone, also at the window's end; a run started inside a window,
// by the schedule or by hand, ends with that window; a run stopped by hand inside a window
// stays stopped until the next window. The stop time of day, when set and inside the
// window, ends the window early.

#include "Clock.h"
#include "WallAlarm.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QTime>
#include <array>
#include <functional>
#include <optional>

class TRunSession;

struct TSchedule {
  bool On = false;
  std::array<bool, 7> Days{true, true, true, true, true, false, false}; // Monday first
  QTime From{9, 0};
  QTime To{17, 0};

  bool operator==(const TSchedule &) const = default;
};

// "1111100": seven characters 0 or 1, Monday first; nothing for any other text.
std::optional<std::array<bool, 7>> ParseScheduleDays(const QString &aText);
QString ScheduleDaysText(const std::array<bool, 7> &aDays);
// "hh:mm", two digits each, 00:00 to 23:59; nothing for any other text.
std::optional<QTime> ParseScheduleTime(const QString &aText);
QString ScheduleTimeText(const QTime &aTime);
// Why a window cannot be taken (its end is not after its start, so it would run past
// midnight or be empty); empty when it can.
QString ScheduleWindowProblem(const QTime &aFrom, const QTime &aTo);

// The day whose window holds aNow, or an invalid date when aNow lies outside every
// window (or the schedule is off). aStopTime, when set and strictly inside the window,
// ends it early.
QDate ScheduleWindowAt(const TSchedule &aSchedule, const QDateTime &aNow,
                       std::optional<QTime> aStopTime);
// The first opening or closing of a window after aNow (in aNow's time zone), looking a
// week ahead; invalid when there is none (no day chosen, or the schedule off).
QDateTime NextScheduleBoundary(const TSchedule &aSchedule, const QDateTime &aNow,
                               std::optional<QTime> aStopTime);

// Starts and stops runs of a session by the schedule.
class TScheduleKeeper : public QObject {
  Q_OBJECT

public:
  // aStopTime answers the stop time of day when "Stop Time:" is checked. aAlarm wakes
  // the keeper at the next opening or closing (the event loop's timer when none).
  TScheduleKeeper(IClock &aClock, TRunSession &aSession,
                  std::function<std::optional<QTime>()> aStopTime, QObject *aParent = nullptr,
                  std::unique_ptr<IWallAlarm> aAlarm = nullptr);

  // A changed schedule is looked at from scratch: switched on (or changed) inside a
  // window, a run starts at once. The alarm is armed only while the schedule is on.
  void SetSchedule(const TSchedule &aSchedule);
  const TSchedule &Schedule() const { return fSchedule; }
  // One decision on the clock's current time, then the alarm is set for the next
  // opening or closing; the alarm calls it.
  void Check();
  // When the alarm is set to wake the keeper; invalid when it is not set.
  QDateTime NextCheck() const { return fNextCheck; }

signals:
  // The schedule started or stopped a run.
  void ScheduleActed(bool aStarted);

private:
  void RunStarted();
  // The current run ends with aWindow's end (invalid: it is left alone); the session
  // learns that moment, so a tick that falls on it moves no more.
  void Bind(const QDate &aWindow);

  void ArmAlarm();

  IClock &fClock;
  TRunSession &fSession;
  std::function<std::optional<QTime>()> fStopTime;
  TSchedule fSchedule;
  std::unique_ptr<IWallAlarm> fAlarm;
  QDateTime fNextCheck;
  QDate fHandled; // the window in which the schedule has already had its say
  QDate fBound;   // the window the current run ends with; invalid: the run is left alone
};
