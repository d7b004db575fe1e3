// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunSession.h"

#include "Random.h"

#include <QLocale>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

constexpr int kDefaultIntervalMs = 80000;

// The server notes an injected event a little after the program sent it, and its clock
// and ours round differently: input this close behind the program's own event or the
// start of the interval is not counted.
constexpr qint64 kSlackMs = 200;

// Passes every move and button event on and notes when it was made.
class TOwnInputPointer final : public IPointerBackEnd {
public:
  TOwnInputPointer(IPointerBackEnd &aInner, const QElapsedTimer &aClock, qint64 &aLastMs)
      : fInner(aInner), fClock(aClock), fLastMs(aLastMs) {}

  void SetCursorPos(int aX, int aY) override {
    fInner.SetCursorPos(aX, aY);
    fLastMs = fClock.elapsed();
  }
  // A walk's points go on as the inner back end sends them, without waiting for each.
  void SendCursorPos(int aX, int aY) override {
    fInner.SendCursorPos(aX, aY);
    fLastMs = fClock.elapsed();
  }
  void Push() override { fInner.Push(); }
  void SetStepOrigin(int aX, int aY) override { fInner.SetStepOrigin(aX, aY); }
  void BeginRun() override { fInner.BeginRun(); }
  void EndRun() override { fInner.EndRun(); }
  bool PlaceInLayout(int aX, int aY) override {
    const bool placed = fInner.PlaceInLayout(aX, aY);
    if (placed)
      fLastMs = fClock.elapsed();
    return placed;
  }
  void mouse_event(std::uint32_t aFlags) override {
    fInner.mouse_event(aFlags);
    fLastMs = fClock.elapsed();
  }
  bool Nudge() override {
    const bool done = fInner.Nudge();
    fLastMs = fClock.elapsed();
    return done;
  }
  bool TapKey(TQuietKey aKey) override {
    const bool done = fInner.TapKey(aKey);
    fLastMs = fClock.elapsed();
    return done;
  }
  bool HasKeyboard() const override { return fInner.HasKeyboard(); }
  std::string Name() const override { return fInner.Name(); }
  bool Flush() override { return fInner.Flush(); }
  bool Reaches() const override { return fInner.Reaches(); }
  bool KnowsPosition() const override { return fInner.KnowsPosition(); }

private:
  IPointerBackEnd &fInner;
  const QElapsedTimer &fClock;
  qint64 &fLastMs;
};

} // namespace

TRunSession::TRunSession(IClock &aClock, IRunOptions &aOptions, IRunMover &aMover,
                         IPointerBackEnd &aPointer, QObject *aParent)
    : QObject(aParent), fClock(aClock), fOptions(aOptions), fMover(aMover),
      fWorkTime(DaysToDateTime(0)) {
  setObjectName(QStringLiteral("RunSession"));
  tmrSetPos = new QTimer(this);
  tmrSetPos->setObjectName(QStringLiteral("tmrSetPos"));
  tmrSetPos->setInterval(kDefaultIntervalMs);
  fBaseIntervalMs = kDefaultIntervalMs;
  connect(tmrSetPos, &QTimer::timeout, this, [this] {
    tmrSetPosTimer();
    if (RunActive() && fSpreadPercent > 0)
      DrawNextInterval(); // restarts the timer: the next tick one drawn interval from now
  });
  fLiveTimer = new QTimer(this);
  fLiveTimer->setSingleShot(true);
  fLiveTimer->setTimerType(Qt::PreciseTimer);
  connect(fLiveTimer, &QTimer::timeout, this, &TRunSession::LiveTimerFired);
  fOwnInputClock.start();
  fOwnInputPointer = std::make_unique<TOwnInputPointer>(aPointer, fOwnInputClock, fLastOwnInputMs);
}

TRunSession::~TRunSession() = default;

bool TRunSession::RunActive() const { return tmrSetPos->isActive(); }

void TRunSession::ToggleRun() {
  if (RunActive()) {
    StopRun();
    return;
  }
  if (fOptions.StopTimeSet() && !fOptions.ConfirmStopTime())
    return;
  if (fRefuseStarts || RunActive())
    return; // the program began to close, or a run began, while the question was open
  StartRun();
  emit StartedByToggle();
}

void TRunSession::StartRunUnasked() {
  if (RunActive() || fRefuseStarts)
    return;
  StartRun();
  emit StartedByToggle();
}

void TRunSession::StartRun() {
  if (fRefuseStarts)
    return;
  DrawNextInterval();
  tmrSetPos->start();
  fWorkTime = fClock.Now();
  fWorkTimeMSecs = fWorkTime.toMSecsSinceEpoch();
  fSumCurrent.Start_time = fWorkTime;
  fSumCurrent.End_time = fWorkTime;
  fSumCurrent.MoveCount = 0;
  fSumCurrent.Duration = 0;
  fIntervalStartMs = fOwnInputClock.elapsed();
  fLastRunSeconds = 0;
  fOwnInputPointer->BeginRun();
  ArmLiveTimer();
  emit DurationChanged(QStringLiteral("00:00:00"));
  emit RunStarted();
}

void TRunSession::StopRun() {
  if (fMover.MoveUnderWay())
    fMover.StopMove(false); // it ends at its next point; nobody waits for it
  TSumElem record;
  record.Start_time = fSumCurrent.Start_time;
  record.End_time = fClock.Now();
  record.MoveCount = fSumCurrent.MoveCount;
  record.Duration = WholeSecondsBetween(record.Start_time, record.End_time);
  record.DBId = 0;
  fSumArr.append(record);
  fOwnInputPointer->EndRun();
  fLastRunSeconds = record.Duration;
  fRunNote.clear();
  fPlannedEnd = QDateTime();
  tmrSetPos->stop();
  fLiveTimer->stop();
  fIntervalStartMs = fOwnInputClock.elapsed();
  emit RunStopped();
}

void TRunSession::DropRun() {
  fPlannedEnd = QDateTime();
  tmrSetPos->stop();
  fLiveTimer->stop();
}

// The stop time of day taken as a moment: its first occurrence after the run started.
// A stop time that lies past midnight as seen from the start therefore falls on the
// next day, and a run whose computer slept past the stop time still stops.
QDateTime TRunSession::StopMoment() const {
  if (!fOptions.StopTimeSet() || !fSumCurrent.Start_time.isValid())
    return {};
  const QTime stopTime(fOptions.StopTime().hour(), fOptions.StopTime().minute());
  const QDateTime start = fSumCurrent.Start_time;
  QDateTime moment(start.date(), stopTime, start.timeSpec());
  if (moment <= start)
    moment = QDateTime(start.date().addDays(1), stopTime, start.timeSpec());
  return moment;
}

void TRunSession::tmrSetPosTimer() {
  const QDateTime now = fClock.Now();
  if ((fOptions.StopTimeSet() && now >= StopMoment()) ||
      (fPlannedEnd.isValid() && now >= fPlannedEnd)) {
    StopRun();
    return;
  }
  if (fMover.MoveUnderWay()) {
    // The previous move is still under way: stop it, take back where it got to, and
    // launch nothing this time.
    fMover.StopMove(true);
    return;
  }
  emit DurationChanged(DurationText());
  if (fOptions.TimeCountOnly())
    return;
  if (!fPause.isEmpty()) {
    fIntervalStartMs = fOwnInputClock.elapsed();
    return;
  }
  if (UserActiveDuringInterval())
    return; // the user is at work: the pointer stays theirs this time
  if (fMover.LaunchMove())
    ++fSumCurrent.MoveCount; // a move counts when it is launched
}

void TRunSession::SetInterval(int aMs) {
  fBaseIntervalMs = aMs;
  DrawNextInterval();
}

int TRunSession::Interval() const { return fBaseIntervalMs; }

void TRunSession::SetIntervalSpread(int aPercent) {
  fSpreadPercent = aPercent;
  DrawNextInterval();
}

// Setting the interval of a running timer restarts it: the next tick is a full drawn
// interval away.
void TRunSession::DrawNextInterval() {
  tmrSetPos->setInterval(fSpreadPercent > 0 ? SpreadInterval(fBaseIntervalMs, fSpreadPercent)
                                            : fBaseIntervalMs);
}

int TRunSession::NextTickInMs() const { return RunActive() ? tmrSetPos->remainingTime() : -1; }

QString TRunSession::LiveStatusText() const {
  if (!RunActive())
    return {};
  QString text;
  const QDateTime now = fClock.Now();
  const QDateTime tick = now.addMSecs(qMax(NextTickInMs(), 0));
  const QDateTime stop = StopMoment();
  if (fPlannedEnd.isValid() && fPlannedEnd <= tick)
    text = QStringLiteral("The run stops at %1%2 (end of the working hours)")
               .arg(fPlannedEnd.toString(QStringLiteral("HH:mm:ss")), DaySuffix(fPlannedEnd, now));
  else if (stop.isValid() && stop <= tick)
    text = QStringLiteral("The run stops at %1%2 (stop time %3)")
               .arg(tick.toString(QStringLiteral("HH:mm:ss")), DaySuffix(tick, now),
                    stop.toString(QStringLiteral("HH:mm")));
  else {
    if (!fPause.isEmpty())
      text = fPause;
    else if (fOptions.TimeCountOnly())
      text = QStringLiteral("Time Count Only: no moves");
    else
      text = QStringLiteral("Next move in %1 s (at %2)")
                 .arg((qMax(NextTickInMs(), 0) + 999) / 1000)
                 .arg(tick.toString(QStringLiteral("HH:mm:ss")));
    text += QLatin1Char('\n') + StopLine(now);
  }
  if (!fRunNote.isEmpty())
    text += QLatin1Char('\n') + fRunNote;
  return text;
}

// Nothing for a moment of today; else its date, and that it is tomorrow.
QString TRunSession::DaySuffix(const QDateTime &aMoment, const QDateTime &aNow) {
  if (aMoment.date() == aNow.date())
    return {};
  const QString date = QLocale::c().toString(aMoment.date(), QStringLiteral("ddd d MMM yyyy"));
  if (aMoment.date() == aNow.date().addDays(1))
    return QStringLiteral(" tomorrow, ") + date;
  return QStringLiteral(" on ") + date;
}

void TRunSession::SetPause(const QString &aReason) {
  if (aReason == fPause)
    return;
  fPause = aReason;
  if (!fPause.isEmpty() && fMover.MoveUnderWay())
    fMover.StopMove(true);
  emit PauseChanged();
}

// When the run stops by itself, with the date when that is not today.
QString TRunSession::StopLine(const QDateTime &aNow) const {
  const QDateTime stop = StopMoment();
  const bool byPlan = fPlannedEnd.isValid() && (!stop.isValid() || fPlannedEnd < stop);
  const QDateTime end = byPlan ? fPlannedEnd : stop;
  if (!end.isValid())
    return QStringLiteral("No stop time: the run goes on until it is stopped");
  QString text = QStringLiteral("Stops at ") + end.toString(QStringLiteral("HH:mm")) +
                 DaySuffix(end, aNow);
  if (byPlan)
    text += QStringLiteral(" (end of the working hours)");
  return text;
}

int TRunSession::ShownSeconds() const {
  if (!RunActive())
    return fLastRunSeconds;
  return static_cast<int>(RunMSecs() / 1000);
}

// What the duration field and its timer count: the moment now against the run's start,
// with no local time worked out once a second.
qint64 TRunSession::RunMSecs() const { return std::llabs(fClock.NowMSecs() - fWorkTimeMSecs); }

// The duration field counts every second: the timer is set for just after the next
// whole second of the run, so no second is skipped or shown twice.
void TRunSession::ArmLiveTimer() {
  const qint64 elapsed = RunMSecs();
  fLiveTimer->start(int(1000 - elapsed % 1000) + 5);
}

void TRunSession::LiveTimerFired() {
  if (!RunActive())
    return;
  emit DurationChanged(DurationText());
  emit SecondPassed();
  ArmLiveTimer();
}

QString TRunSession::DurationText() const {
  const qint64 ms = RunMSecs() % (24LL * 3600 * 1000);
  const QTime elapsed = QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms));
  return QString::asprintf("%.2d:%.2d:%.2d", elapsed.hour(), elapsed.minute(), elapsed.second());
}

void TRunSession::SetIdleReader(std::function<std::optional<qint64>()> aIdleMs) {
  fIdleMs = std::move(aIdleMs);
}

IPointerBackEnd &TRunSession::OwnInputPointer() { return *fOwnInputPointer; }

bool TRunSession::UserActiveDuringInterval() {
  const qint64 now = fOwnInputClock.elapsed();
  const qint64 intervalStart = std::exchange(fIntervalStartMs, now);
  if (!fIdleMs)
    return false;
  return UserWasActive(fIdleMs(), now, intervalStart, fLastOwnInputMs);
}

bool TRunSession::UserWasActive(std::optional<qint64> aIdleMs, qint64 aNowMs,
                                qint64 aIntervalStartMs, qint64 aLastOwnInputMs) {
  if (!aIdleMs)
    return false; // unread this time: the run goes on as without the option
  // The last input came after the later of the interval's start and the program's own
  // last event (which reset the idle time itself): that was the user.
  const qint64 quietSince = std::max(aIntervalStartMs, aLastOwnInputMs);
  return *aIdleMs < aNowMs - quietSince - kSlackMs;
}
