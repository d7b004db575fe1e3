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
  UpdateLiveStatus();
}

void TMainFormTavlek::HoldIdleInhibitor() {
  if (!fIdleInhibitor) {
    fIdleInhibitor = new TIdleInhibitor(this);
    // The window says what really holds the desktop awake once the desktop has answered.
    connect(fIdleInhibitor, &TIdleInhibitor::Acquired, this, &TMainFormTavlek::UpdateLiveStatus);
    connect(fIdleInhibitor, &TIdleInhibitor::Unavailable, this,
            &TMainFormTavlek::UpdateLiveStatus);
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
  UpdateLiveStatus();
}

QString TMainFormTavlek::KeepAwakeStatus() const {
  if (!fSession->RunActive() || !fIdleInhibitor || !fIdleInhibitor->Wanted())
    return {};
  const QString service = fIdleInhibitor->Holder();
  const bool onWindow = fIdleInhibitor->WaylandHeld();
  if (!service.isEmpty() && onWindow)
    return QStringLiteral("Kept awake by %1 and the compositor's idle inhibitor on this window")
        .arg(service);
  if (!service.isEmpty())
    return QStringLiteral("Kept awake by %1").arg(service);
  if (onWindow)
    return QStringLiteral("Kept awake by the compositor's idle inhibitor on this window, while it "
                          "is visible");
  if (fIdleInhibitor->Asking())
    return QStringLiteral("Keep Screen Awake: asking the desktop");
  return QStringLiteral("Nothing keeps the desktop awake: it offers this program no idle "
                        "inhibitor");
}

void TMainFormTavlek::UpdateLiveStatus() {
  QStringList lines{kStartHint};
  const QString status = fSession->LiveStatusText();
  if (!status.isEmpty())
    lines << status;
  const QString awake = KeepAwakeStatus();
  if (!awake.isEmpty())
    lines << awake;
  fStartButton->setToolTip(lines.join(QLatin1Char('\n')));
}

void TMainFormTavlek::ShowAtStart(bool aMinimized) {
  if (aMinimized) {
    fTray->StartFollowingTrays();
    if (fTray->Icon())
      return; // in the tray; its icon brings the window up
  }
  show();
}
