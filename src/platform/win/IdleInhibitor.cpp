// SPDX-License-Identifier: GPL-3.0-or-later
#include "IdleInhibitor.h"

#include <windows.h>

// Turns Hold and Release into one execution-state request: fHeld records whether the system
// accepted it, fWanted whether it was asked for, so after a refusal fWanted stays true and a later
// Hold tries again.
TIdleInhibitor::TIdleInhibitor(QObject *aParent) : QObject(aParent) {}

TIdleInhibitor::~TIdleInhibitor() { Release(); }

void TIdleInhibitor::Hold(const QString &) {
  fWanted = true;
  if (fHeld)
    return;
  // The state belongs to the calling thread: always the main thread here.
  fHeld = SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED) != 0;
  if (fHeld)
    emit Acquired();
  else
    emit Unavailable();
}

void TIdleInhibitor::Release() {
  fWanted = false;
  if (!fHeld)
    return;
  SetThreadExecutionState(ES_CONTINUOUS);
  fHeld = false;
}

QString TIdleInhibitor::Holder() const {
  return fHeld ? QStringLiteral("SetThreadExecutionState") : QString();
}
