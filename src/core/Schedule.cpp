// SPDX-License-Identifier: GPL-3.0-or-later
#include "Schedule.h"

#include "RunSession.h"

#include <QTimer>

std::optional<std::array<bool, 7>> ParseScheduleDays(const QString &aText) {
  if (aText.size() != 7)
    return std::nullopt;
  std::array<bool, 7> days{};
  for (int i = 0; i < 7; ++i) {
    if (aText[i] != QLatin1Char('0') && aText[i] != QLatin1Char('1'))
      return std::nullopt;
    days[i] = aText[i] == QLatin1Char('1');
  }
  return days;
}

QString ScheduleDaysText(const std::array<bool, 7> &aDays) {
  QString text;
  for (bool on : aDays)
    text += on ? QLatin1Char('1') : QLatin1Char('0');
  return text;
}

std::optional<QTime> ParseScheduleTime(const QString &aText) {
  if (aText.size() != 5 || aText[2] != QLatin1Char(':'))
    return std::nullopt;
  for (int i : {0, 1, 3, 4})
    if (aText[i] < QLatin1Char('0') || aText[i] > QLatin1Char('9'))
      return std::nullopt;
  const int hour = aText.left(2).toInt();
  const int minute = aText.mid(3, 2).toInt();
  if (hour > 23 || minute > 59)
    return std::nullopt;
  return QTime(hour, minute);
}

QString ScheduleTimeText(const QTime &aTime) {
  return QString::asprintf("%.2d:%.2d", aTime.hour(), aTime.minute());
}

QString ScheduleWindowProblem(const QTime &aFrom, const QTime &aTo) {
  if (aTo > aFrom)
    return {};
  return QStringLiteral("The window must end after it starts on the same day: %1 is not after "
                        "%2. A window cannot run past midnight.")
      .arg(ScheduleTimeText(aTo), ScheduleTimeText(aFrom));
}

QDate ScheduleWindowAt(const TSchedule &aSchedule, const QDateTime &aNow,
                       std::optional<QTime> aStopTime) {
  if (!aSchedule.On || !ScheduleWindowProblem(aSchedule.From, aSchedule.To).isEmpty())
    return {};
  const QDate day = aNow.date();
  if (!aSchedule.Days[day.dayOfWeek() - 1])
    return {};
  QTime end = aSchedule.To;
  if (aStopTime) {
    const QTime stop(aStopTime->hour(), aStopTime->minute());
    if (stop > aSchedule.From && stop < end)
      end = stop;
  }
  const QTime now = aNow.time();
  return now >= aSchedule.From && now < end ? day : QDate();
}

QDateTime NextScheduleBoundary(const TSchedule &aSchedule, const QDateTime &aNow,
                               std::optional<QTime> aStopTime) {
  if (!aSchedule.On || !aNow.isValid())
    return QDateTime();
  QTime end = aSchedule.To;
  if (aStopTime) {
    const QTime stop(aStopTime->hour(), aStopTime->minute());
    if (stop > aSchedule.From && stop < end)
      end = stop;
  }
  // Today's and the next seven days' openings and closings: the first one after now.
  for (int d = 0; d <= 7; ++d) {
    const QDate day = aNow.date().addDays(d);
    if (!aSchedule.Days[static_cast<std::size_t>(day.dayOfWeek() - 1)])
      continue;
    for (const QTime &at : {aSchedule.From, end}) {
      QDateTime moment = aNow; // the clock's own time zone
      moment.setDate(day);
      moment.setTime(at);
      if (moment.isValid() && moment > aNow)
        return moment;
    }
  }
  return QDateTime();
}

TScheduleKeeper::TScheduleKeeper(IClock &aClock, TRunSession &aSession,
                                 std::function<std::optional<QTime>()> aStopTime,
                                 QObject *aParent, std::unique_ptr<IWallAlarm> aAlarm)
    : QObject(aParent), fClock(aClock), fSession(aSession), fStopTime(std::move(aStopTime)),
      fAlarm(aAlarm ? std::move(aAlarm) : MakeTimerWallAlarm(aClock)) {
  setObjectName(QStringLiteral("ScheduleKeeper"));
  fAlarm->SetWakeUp([this] { Check(); });
  connect(&fSession, &TRunSession::RunStarted, this, &TScheduleKeeper::RunStarted);
  connect(&fSession, &TRunSession::RunStopped, this, [this] {
    // Stopped at its window's end, by this keeper or by the session's tick there; a stop
    // by hand inside the window is the user's.
    const bool ended =
        fBound.isValid() &&
        ScheduleWindowAt(fSchedule, fClock.Now(), fStopTime ? fStopTime() : std::nullopt) != fBound;
    fBound = QDate();
    if (ended)
      emit ScheduleActed(false);
  });
}

void TScheduleKeeper::Bind(const QDate &aWindow) {
  fBound = aWindow;
  QDateTime end;
  if (aWindow.isValid()) {
    end = fClock.Now(); // the clock's own time zone
    end.setDate(aWindow);
    end.setTime(fSchedule.To);
  }
  fSession.SetPlannedEnd(end);
}

void TScheduleKeeper::SetSchedule(const TSchedule &aSchedule) {
  if (aSchedule == fSchedule)
    return;
  fSchedule = aSchedule;
  // A run going on inside the new window ends with it (and counts as that window's);
  // one outside it is left alone.
  Bind(fSession.RunActive()
           ? ScheduleWindowAt(fSchedule, fClock.Now(), fStopTime ? fStopTime() : std::nullopt)
           : QDate());
  fHandled = fBound;
  if (fSchedule.On) {
    // From the event loop: a schedule read while the window is being made starts its
    // run once the window is up.
    QTimer::singleShot(0, this, &TScheduleKeeper::Check);
  } else {
    fAlarm->Disarm();
    fNextCheck = QDateTime();
  }
}

void TScheduleKeeper::RunStarted() {
  // A run that starts inside a window, whoever starts it, ends with that window; one
  // started outside every window is left alone.
  Bind(ScheduleWindowAt(fSchedule, fClock.Now(), fStopTime ? fStopTime() : std::nullopt));
  if (fBound.isValid())
    fHandled = fBound;
}

void TScheduleKeeper::ArmAlarm() {
  fNextCheck = NextScheduleBoundary(fSchedule, fClock.Now(),
                                    fStopTime ? fStopTime() : std::nullopt);
  if (fNextCheck.isValid())
    fAlarm->Arm(fNextCheck);
  else
    fAlarm->Disarm();
}

void TScheduleKeeper::Check() {
  if (!fSchedule.On)
    return;
  const QDate window =
      ScheduleWindowAt(fSchedule, fClock.Now(), fStopTime ? fStopTime() : std::nullopt);
  if (fSession.RunActive() && fBound.isValid() && fBound != window)
    fSession.StopRun(); // ScheduleActed(false) comes from the stop
  if (window.isValid() && fHandled != window) {
    fHandled = window;
    // A run started by hand before the window opened is the user's.
    if (!fSession.RunActive()) {
      fSession.StartRunUnasked();
      if (fSession.RunActive())
        emit ScheduleActed(true);
    }
  }
  ArmAlarm();
}
