// SPDX-License-Identifier: GPL-3.0-or-later
// "Keep Screen Awake" (the idle inhibitor during a run, also where moves reach the
// desktop), the live status of a run on the Start button's hint, and the start of the
// window in the tray.
#include "MainForm.h"

#include "DesktopWatch.h"
#include "RunPlan.h"
#include "RunSession.h"
#include "TrayIcon.h"
#include "IdleInhibitor.h"

#include <QPushButton>
#include <QSystemTrayIcon>

#include <cstdio>

namespace {

const QString kStartHint = QStringLiteral("Start, Stop - Ctrl+S");

} // namespace

void TMainFormTavlek::ConnectRunPlan() {
  connect(fSession, &TRunSession::RunStarted, this, &TMainFormTavlek::UpdateLiveStatus);
  connect(fSession, &TRunSession::RunStopped, this, &TMainFormTavlek::UpdateLiveStatus);
  connect(fSession, &TRunSession::SecondPassed, this, &TMainFormTavlek::UpdateLiveStatus);
  connect(fSession, &TRunSession::PauseChanged, this, &TMainFormTavlek::UpdateLiveStatus);
  connect(fPlan, &TRunPlan::KeepAwakeChanged, this, &TMainFormTavlek::FollowIdleInhibitor);
  connect(fWatch, &TDesktopWatch::BatteryHoldChanged, this,
          &TMainFormTavlek::FollowIdleInhibitor);
}

void TMainFormTavlek::FollowIdleInhibitor() {
  if (!fSession->RunActive())
    return; // the run's stop releases it
  // A run that moves cannot reach holds it whatever "Keep Screen Awake" says; on battery
  // with "Only on AC Power" nothing is held.
  const bool hold = (fPlan->KeepAwake() || !fPointer->Reaches()) && !fWatch->BatteryHold();
  if (hold)
    HoldIdleInhibitor();
  else if (fIdleInhibitor)
    fIdleInhibitor->Release();
}

void TMainFormTavlek::HoldIdleInhibitor() {
  if (!fIdleInhibitor) {
    fIdleInhibitor = new TIdleInhibitor(this);
    if (fMainDiagnostic) {
      connect(fIdleInhibitor, &TIdleInhibitor::Acquired, this, [this] {
        std::fprintf(stdout, "Idle inhibitor: %s%s\n", qPrintable(fIdleInhibitor->Holder()),
                     fIdleInhibitor->WaylandHeld() ? " and the compositor's idle inhibitor" : "");
        std::fflush(stdout);
      });
      connect(fIdleInhibitor, &TIdleInhibitor::Unavailable, this, [this] {
        std::fprintf(stdout, "Idle inhibitor: %s\n",
                     fIdleInhibitor->WaylandHeld() ? "the compositor's idle inhibitor"
                                                   : "none available");
        std::fflush(stdout);
      });
    }
  }
  fIdleInhibitor->SetWindow(windowHandle()); // none until the window is first shown
  fIdleInhibitor->Hold(QStringLiteral("A Fenwo Paint run is active"));
}

void TMainFormTavlek::UpdateLiveStatus() {
  const QString status = fSession->LiveStatusText();
  fStartButton->setToolTip(status.isEmpty() ? kStartHint : kStartHint + QLatin1Char('\n') + status);
}

void TMainFormTavlek::ShowAtStart(bool aMinimized) {
  if (aMinimized) {
    fTray->StartFollowingTrays();
    if (fTray->Icon())
      return; // in the tray; its icon brings the window up
  }
  show();
}
