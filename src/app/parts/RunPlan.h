// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How runs go beyond the option panel, as items of the Options menu: "Random Spread" of
// the interval, "Keep Screen Awake" during a run, the working-hours "Schedule..." (its
// keeper starts and stops runs), and "Start at Login" (the autostart entry). Stores its
// own settings.

#include "Schedule.h"

#include <QObject>

class IClock;
class IPrompt;
class QAction;
class QActionGroup;
class QMenu;
class QWidget;
class TOptionPanel;
class TRunSession;
class TSettingsWriter;
class TStoredSettings;

class TRunPlan final : public QObject {
  Q_OBJECT

public:
  static constexpr int kSpreads[] = {0, 10, 25, 50};

  TRunPlan(TRunSession &aSession, TOptionPanel &aOptions, IClock &aClock, IPrompt &aPrompt,
           QWidget &aWindow, QMenu &aOptionsMenu);

  bool KeepAwake() const;
  int Spread() const;
  void SetSpread(int aPercent);
  TScheduleKeeper &Keeper() const { return *fKeeper; }
  // Options > "Schedule...": the dialog; OK takes its schedule.
  void mniScheduleClick();
  // Writes or removes the autostart entry; a failure is told and the mark shows what is.
  void SetStartAtLogin(bool aOn);

  void LoadSettings(const TStoredSettings &aSettings);
  void SaveSettings(TSettingsWriter &aOut) const;

signals:
  void KeepAwakeChanged(bool aOn);

private:
  TRunSession &fSession;
  IPrompt &fPrompt;
  QWidget &fWindow;
  TScheduleKeeper *fKeeper = nullptr;
  QMenu *mniRandomSpread = nullptr;
  QActionGroup *fSpreadGroup = nullptr;
  QAction *mniKeepAwake = nullptr;
  QAction *mniSchedule = nullptr;
  QAction *mniStartAtLogin = nullptr;
};
