// Starting and stopping a run, the stop time, and the timer tick.
#include "MainForm.h"

#include "DrawLineThread.h"
#include "Image.h"
#include "Random.h"
#include "SpinEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>

namespace {

QString HourMinuteText(const QTime &aTime) {
  return QString::asprintf("%.2d:%.2d", aTime.hour(), aTime.minute());
}

// Splits "h:m" at its first colon into two whole numbers; an entry without a colon has
// an empty hour text and is refused.
bool SplitHourMinute(const QString &aEntry, int &aHour, int &aMinute) {
  const qsizetype colon = aEntry.indexOf(QLatin1Char(':'));
  if (colon < 0)
    return false;
  bool okHour = false;
  bool okMinute = false;
  const QString hourText = aEntry.left(colon);
  const QString minuteText = aEntry.mid(colon + 1);
  // Whole numbers only: toInt would also take blanks around the digits.
  if (hourText != hourText.trimmed() || minuteText != minuteText.trimmed())
    return false;
  aHour = hourText.toInt(&okHour);
  aMinute = minuteText.toInt(&okMinute);
  return okHour && okMinute;
}

} // namespace

bool TMainFormTavlek::RunActive() const { return tmrSetPos->isActive(); }

void TMainFormTavlek::btnSetMPosClick() { ToggleRun(); }

void TMainFormTavlek::miStartStopClick() { btnSetMPosClick(); }

void TMainFormTavlek::ToggleRun() {
  if (RunActive()) {
    StopRun();
    return;
  }
  if (chkStopTime->isChecked() && !AskStopTime())
    return;
  StartRun();
  EnableColorControls(false);
}

// Runs when a run is started with the stop time already reached (to the minute): asks
// whether to set a new stop time, to stop after an offset from now, or to run without a
// limit. Answers false when the user cancelled an input dialog: then nothing starts.
bool TMainFormTavlek::AskStopTime() {
  const QString stopText = HourMinuteText(edtStopTime->time());
  const QString nowText = HourMinuteText(fClock->Now().time());
  if (nowText < stopText)
    return true;

  const QString text = QStringLiteral("You run the action after the end time: '") + stopText +
                       QStringLiteral("'!\r\n") +
                       QStringLiteral("Choose how to start the function: \r\n") +
                       QStringLiteral("(Yes) - Set end time,\r\n") +
                       QStringLiteral("(No) - Move the stop from now,\r\n") +
                       QStringLiteral("(Cancel) - Turn off time limit");
  const QMessageBox::StandardButton answer = fPrompt->MessageBox(
      this, QStringLiteral("Now: '") + nowText + QStringLiteral("'"), text, TMsgIcon::Question,
      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);

  if (answer == QMessageBox::Yes) {
    for (bool first = true;; first = false) {
      const QString title = first ? QStringLiteral("Input stop time in format hh:mm")
                                  : QStringLiteral("Enter the correct stop time in format hh:mm");
      QString value = fClock->Now().addSecs(3600).toString(QStringLiteral("hh:mm"));
      if (!fPrompt->InputQuery(this, title, QStringLiteral("Stop time:"), value))
        return false;
      int hour = 0;
      int minute = 0;
      if (SplitHourMinute(value, hour, minute) && hour >= 0 && hour <= 23 && minute >= 0 &&
          minute <= 59) {
        edtStopTime->setTime(QTime(hour, minute));
        return true;
      }
    }
  }
  if (answer == QMessageBox::No) {
    for (bool first = true;; first = false) {
      const QString title = first ? QStringLiteral("Enter the time offset in format hh:mm")
                                  : QStringLiteral("Enter the correct time offset in format hh:mm");
      QString value = QStringLiteral("01:00");
      if (!fPrompt->InputQuery(this, title, QStringLiteral("Time offset:"), value))
        return false;
      int hours = 0;
      int minutes = 0;
      if (SplitHourMinute(value, hours, minutes)) {
        const QDateTime stop =
            fClock->Now().addSecs(static_cast<qint64>(hours) * 3600 + static_cast<qint64>(minutes) * 60);
        edtStopTime->setTime(QTime(stop.time().hour(), stop.time().minute()));
        return true;
      }
    }
  }
  // Cancel, or the box closed: run without a time limit.
  chkStopTime->setChecked(false);
  return true;
}

void TMainFormTavlek::StartRun() {
  tmrSetPos->start();
  btnSetMPos->setText(QStringLiteral("Stop"));
  fWorkTime = fClock->Now();
  fSumCurrent.Start_time = fWorkTime;
  fSumCurrent.End_time = fWorkTime;
  fSumCurrent.MoveCount = 0;
  fSumCurrent.Duration = 0;
  edtDuration->setText(QStringLiteral("00:00:00"));
  ImgMain->SetPopupMenu(nullptr);
  RunStateChanged();
  DesktopRunStarted();
}

void TMainFormTavlek::StopRun() {
  if (fThreadRunning && fLineThread)
    fLineThread->SetStopMove(true);
  TSumElem record;
  record.Start_time = fSumCurrent.Start_time;
  record.End_time = fClock->Now();
  record.MoveCount = fSumCurrent.MoveCount;
  record.Duration = WholeSecondsBetween(record.Start_time, record.End_time);
  record.DBId = 0;
  fSumArr.append(record);
  tmrSetPos->stop();
  btnSetMPos->setText(QStringLiteral("Start"));
  EnableColorControls(true);
  ImgMain->SetPopupMenu(pmCanvas);
  RunStateChanged();
  DesktopRunStopped();
}

// The stop time of day taken as a moment: its first occurrence after the run started.
// A stop time that lies past midnight as seen from the start therefore falls on the
// next day, and a run whose computer slept past the stop time still stops.
QDateTime TMainFormTavlek::StopMoment() const {
  if (!chkStopTime->isChecked() || !fSumCurrent.Start_time.isValid())
    return {};
  const QTime stopTime(edtStopTime->time().hour(), edtStopTime->time().minute());
  const QDateTime start = fSumCurrent.Start_time;
  QDateTime moment(start.date(), stopTime, start.timeSpec());
  if (moment <= start)
    moment = QDateTime(start.date().addDays(1), stopTime, start.timeSpec());
  return moment;
}

void TMainFormTavlek::tmrSetPosTimer() {
  const QDateTime now = fClock->Now();
  if (chkStopTime->isChecked() && now >= StopMoment()) {
    StopRun();
    return;
  }

  if (fThreadRunning) {
    // The previous move is still under way: stop it, take back where it got to, and
    // launch nothing this time.
    if (fLineThread) {
      fLineThread->SetStopMove(true);
      fPt = fLineThread->EndPoint();
      fIncreaseWave = fLineThread->IncreaseWave();
      fLastPenSize = fLineThread->LastPenSize();
      fLineThread = nullptr;
    }
    return;
  }

  // Whole days are not shown: the hours restart at 00 after 23.
  const qint64 ms = std::llabs(fWorkTime.msecsTo(now)) % (24LL * 3600 * 1000);
  const QTime elapsed = QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms));
  edtDuration->setText(QString::asprintf("%.2d:%.2d:%.2d", elapsed.hour(), elapsed.minute(),
                                         elapsed.second()));

  if (chkOnlyTimeCount->isChecked())
    return;
  if (UserActiveDuringInterval())
    return; // the user is at work: the pointer stays theirs this time

  const TPoint endPoint{RandomRange(5, ImgMain->width() - 10),
                        RandomRange(16, ImgMain->height() - 10)};
  if (!LaunchWorker(endPoint))
    return;
  ++fSumCurrent.MoveCount;
  fPt = endPoint;
}

void TMainFormTavlek::seIntervalChange() {
  const int ms = static_cast<TSpinEdit *>(seInterval)->TextValue() * 1000;
  if (ms > 0) {
    tmrSetPos->setInterval(ms); // restarts a running timer: the next tick is a full interval away
  } else {
    seInterval->setValue(80);
  }
}

void TMainFormTavlek::chkStopTimeClick() { edtStopTime->setEnabled(chkStopTime->isChecked()); }

void TMainFormTavlek::EnableColorControls(bool aEnable) {
  // The range controls of the graph panel; the shape list, "Random Pen", the swatch and
  // the range labels stay usable during a run.
  static const char *const kNames[] = {
      "chkRedChange",   "chkGreenChange",   "chkBlueChange",   "chkSizeChange",
      "tglRedDirection", "tglGreenDirection", "tglBlueDirection", "tglSizeDirection",
      "imgRedFrom",     "imgGreenFrom",     "imgBlueFrom",     "imgSizeFrom",
      "imgRedPosition", "imgGreenPosition", "imgBluePosition", "imgSizePosition",
      "imgRedTo",       "imgGreenTo",       "imgBlueTo",       "imgSizeTo",
      "btnRandomColor"};
  for (const char *name : kNames) {
    if (auto *w = findChild<QWidget *>(QLatin1String(name)))
      w->setEnabled(aEnable);
  }
}

void TMainFormTavlek::LineThreadTerminated(QObject *) { fThreadRunning = false; }
