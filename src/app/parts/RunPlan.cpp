// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunPlan.h"

#include "Autostart.h"
#include "OptionPanel.h"
#include "Prompt.h"
#include "RunSession.h"
#include "ScheduleDialog.h"
#include "SettingsTable.h"
#include "SystemWallAlarm.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>
#include <QSignalBlocker>

TRunPlan::TRunPlan(TRunSession &aSession, TOptionPanel &aOptions, IClock &aClock,
                   IPrompt &aPrompt, QWidget &aWindow, QMenu &aOptionsMenu)
    : QObject(&aWindow), fSession(aSession), fPrompt(aPrompt), fWindow(aWindow) {
  setObjectName(QStringLiteral("RunPlan"));
  fKeeper = new TScheduleKeeper(
      aClock, aSession,
      [&aOptions]() -> std::optional<QTime> {
        if (!aOptions.StopTimeSet())
          return std::nullopt;
        return aOptions.StopTime();
      },
      this, MakeSystemWallAlarm(aClock));

  aOptionsMenu.addSeparator()->setObjectName(QStringLiteral("mniN5"));
  mniRandomSpread = aOptionsMenu.addMenu(QStringLiteral("&Random Spread"));
  mniRandomSpread->setObjectName(QStringLiteral("mniRandomSpread"));
  mniRandomSpread->setToolTipsVisible(true);
  fSpreadGroup = new QActionGroup(this);
  for (int percent : kSpreads) {
    QAction *a = mniRandomSpread->addAction(QStringLiteral("&%1 %").arg(percent));
    a->setObjectName(QStringLiteral("mniSpread%1").arg(percent));
    a->setCheckable(true);
    a->setData(percent);
    a->setChecked(percent == 0);
    a->setToolTip(percent == 0 ? QStringLiteral("Every interval as set")
                               : QStringLiteral("Each interval drawn between %1 % and %2 % of "
                                                "the interval set, at least 1 s")
                                     .arg(100 - percent)
                                     .arg(100 + percent));
    fSpreadGroup->addAction(a);
  }
  connect(fSpreadGroup, &QActionGroup::triggered, this,
          [this](QAction *aAction) { fSession.SetIntervalSpread(aAction->data().toInt()); });

  mniKeepAwake = aOptionsMenu.addAction(QStringLiteral("&Keep Screen Awake"));
  mniKeepAwake->setObjectName(QStringLiteral("mniKeepAwake"));
  mniKeepAwake->setCheckable(true);
  connect(mniKeepAwake, &QAction::toggled, this, &TRunPlan::KeepAwakeChanged);

  mniSchedule = aOptionsMenu.addAction(QStringLiteral("S&chedule..."));
  mniSchedule->setObjectName(QStringLiteral("mniSchedule"));
  connect(mniSchedule, &QAction::triggered, this, &TRunPlan::mniScheduleClick);

  mniStartAtLogin = aOptionsMenu.addAction(QStringLiteral("Start at &Login"));
  mniStartAtLogin->setObjectName(QStringLiteral("mniStartAtLogin"));
  mniStartAtLogin->setCheckable(true);
  mniStartAtLogin->setChecked(AutostartEntryExists());
  connect(mniStartAtLogin, &QAction::triggered, this, &TRunPlan::SetStartAtLogin);
}

bool TRunPlan::KeepAwake() const { return mniKeepAwake->isChecked(); }

int TRunPlan::Spread() const { return fSession.IntervalSpread(); }

void TRunPlan::SetSpread(int aPercent) {
  for (QAction *a : fSpreadGroup->actions())
    if (a->data().toInt() == aPercent)
      a->setChecked(true);
  fSession.SetIntervalSpread(aPercent);
}

void TRunPlan::mniScheduleClick() {
  TScheduleDialog dialog(fPrompt, fKeeper->Schedule(), &fWindow);
  KeepOtherWindowsFree(dialog);
  if (dialog.exec() == QDialog::Accepted)
    fKeeper->SetSchedule(dialog.Schedule());
}

void TRunPlan::SetStartAtLogin(bool aOn) {
  QString error;
  const bool ok = aOn ? WriteAutostartEntry(QCoreApplication::applicationFilePath(), &error)
                      : RemoveAutostartEntry(&error);
  const QSignalBlocker blocker(mniStartAtLogin);
  mniStartAtLogin->setChecked(AutostartEntryExists());
  if (!ok)
    fPrompt.MessageBox(&fWindow, QStringLiteral("Error"),
                       (aOn ? QStringLiteral("The autostart entry could not be written:\r\n")
                            : QStringLiteral("The autostart entry could not be removed:\r\n")) +
                           error,
                       TMsgIcon::Error, QMessageBox::Ok);
}

void TRunPlan::LoadSettings(const TStoredSettings &aSettings) {
  const TStoredSettings &s = aSettings;
  SetSpread(s.Integer(QStringLiteral("IntervalSpread")));
  mniKeepAwake->setChecked(s.Bool(QStringLiteral("KeepAwake")));

  TSchedule schedule;
  schedule.On = s.Bool(QStringLiteral("ScheduleOn"));
  schedule.Days = ParseScheduleDays(s.Text(QStringLiteral("ScheduleDays"))).value_or(schedule.Days);
  schedule.From = ParseScheduleTime(s.Text(QStringLiteral("ScheduleFrom"))).value_or(schedule.From);
  schedule.To = ParseScheduleTime(s.Text(QStringLiteral("ScheduleTo"))).value_or(schedule.To);
  // A wrong stored part of the schedule turns it off, and nothing else.
  for (const char *name : {"ScheduleDays", "ScheduleFrom", "ScheduleTo"})
    if (s.Ignored().contains(QLatin1String(name)))
      schedule.On = false;
  if (!ScheduleWindowProblem(schedule.From, schedule.To).isEmpty())
    schedule.On = false;
  fKeeper->SetSchedule(schedule);

  if (s.Has(QStringLiteral("StartAtLogin")))
    SetStartAtLogin(s.Bool(QStringLiteral("StartAtLogin")));
}

void TRunPlan::SaveSettings(TSettingsWriter &aOut) const {
  aOut.Put(QStringLiteral("IntervalSpread"), fSession.IntervalSpread());
  aOut.Put(QStringLiteral("KeepAwake"), mniKeepAwake->isChecked());
  const TSchedule &schedule = fKeeper->Schedule();
  aOut.Put(QStringLiteral("ScheduleOn"), schedule.On);
  aOut.Put(QStringLiteral("ScheduleDays"), ScheduleDaysText(schedule.Days));
  aOut.Put(QStringLiteral("ScheduleFrom"), ScheduleTimeText(schedule.From));
  aOut.Put(QStringLiteral("ScheduleTo"), ScheduleTimeText(schedule.To));
  aOut.Put(QStringLiteral("StartAtLogin"), mniStartAtLogin->isChecked());
}
