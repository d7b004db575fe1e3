// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesktopWatch.h"

#include "DesktopState.h"
#include "RunMover.h"
#include "RunSession.h"
#include "SettingsTable.h"

#include <QAction>
#include <QMenu>

// Turns the state of the desktop into a pause reason for the run session and a click hold for the
// mover. Both menu items and both watches lead to Update, which works out the holds afresh from
// the check states and whichever watches exist. The watches are made late: the lock watch when a
// run starts, the power watch when the menu is about to show or the AC item gets checked. Until
// then a missing watch counts as no hold.
TDesktopWatch::TDesktopWatch(TRunSession &aSession, TRunMover &aMover, QMenu &aOptionsMenu,
                             QObject *aParent)
    : QObject(aParent), fSession(aSession), fMover(aMover) {
  setObjectName(QStringLiteral("DesktopWatch"));
  aOptionsMenu.addSeparator()->setObjectName(QStringLiteral("mniN7"));
  mniKeepMovingLocked = aOptionsMenu.addAction(QStringLiteral("Keep Moving &While Locked"));
  mniKeepMovingLocked->setObjectName(QStringLiteral("mniKeepMovingLocked"));
  mniKeepMovingLocked->setCheckable(true);
  mniKeepMovingLocked->setToolTip(QStringLiteral("Off: while the screen is locked a run makes "
                                                 "no moves and no clicks"));
  connect(mniKeepMovingLocked, &QAction::toggled, this, &TDesktopWatch::Update);

  mniOnlyOnAC = aOptionsMenu.addAction(QStringLiteral("O&nly on AC Power"));
  mniOnlyOnAC->setObjectName(QStringLiteral("mniOnlyOnAC"));
  mniOnlyOnAC->setCheckable(true);
  mniOnlyOnAC->setToolTip(QStringLiteral("On battery a run makes no moves and keeps nothing "
                                         "awake"));
  // The watch is made before Update asks it, since a null fPower counts as no battery hold; an
  // answer that comes later reaches Update through PowerAnswered.
  connect(mniOnlyOnAC, &QAction::toggled, this, [this](bool aOn) {
    if (aOn)
      WatchPower();
    Update();
  });
  aOptionsMenu.setToolTipsVisible(true);
  connect(&aOptionsMenu, &QMenu::aboutToShow, this, &TDesktopWatch::WatchPower);
  connect(&fSession, &TRunSession::RunStarted, this, &TDesktopWatch::WatchLock);
}

bool TDesktopWatch::Locked() const { return fLock && fLock->Locked(); }

bool TDesktopWatch::BatteryHold() const { return fBatteryHold; }

void TDesktopWatch::WatchLock() {
  if (fLock)
    return;
  fLock = CreateSessionLockWatch(this);
  connect(fLock, &TSessionLockWatch::LockedChanged, this, &TDesktopWatch::Update);
  Update();
}

void TDesktopWatch::WatchPower() {
  if (fPower)
    return;
  fPower = CreatePowerSourceWatch(this);
  connect(fPower, &TPowerSourceWatch::Changed, this, &TDesktopWatch::PowerAnswered);
}

void TDesktopWatch::PowerAnswered() {
  // Kept checked where UPower does not answer, so a later save does not lose it.
  const bool available = fPower->Available();
  mniOnlyOnAC->setEnabled(available);
  if (!available) {
    mniOnlyOnAC->setToolTip(fPower->WhyNot());
    mniOnlyOnAC->setStatusTip(fPower->WhyNot());
  }
  Update();
}

void TDesktopWatch::Update() {
  const bool lockHold = Locked() && !mniKeepMovingLocked->isChecked();
  const bool batteryHold = mniOnlyOnAC->isChecked() && fPower && fPower->OnBattery();
  fMover.SetClicksHeld(lockHold);
  // The lock outranks the battery: with both, the session gets kPausedLocked, and after unlocking
  // the next Update passes kPausedOnBattery.
  fSession.SetPause(lockHold ? kPausedLocked : batteryHold ? kPausedOnBattery : QString());
  if (batteryHold != fBatteryHold) {
    // Stored before the signal goes out, so a slot that calls BatteryHold() reads the new value.
    fBatteryHold = batteryHold;
    emit BatteryHoldChanged(batteryHold);
  }
}

void TDesktopWatch::LoadSettings(const TStoredSettings &aSettings) {
  mniKeepMovingLocked->setChecked(aSettings.Bool(QStringLiteral("KeepMovingLocked")));
  // Checking the item fires toggled, which creates the power watch; a stored false leaves a fresh
  // item unchanged and creates nothing.
  mniOnlyOnAC->setChecked(aSettings.Bool(QStringLiteral("OnlyOnAC")));
}

void TDesktopWatch::SaveSettings(TSettingsWriter &aOut) const {
  aOut.Put(QStringLiteral("KeepMovingLocked"), mniKeepMovingLocked->isChecked());
  aOut.Put(QStringLiteral("OnlyOnAC"), mniOnlyOnAC->isChecked());
}
