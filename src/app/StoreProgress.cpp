// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreProgress.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <QWidget>

namespace {

// A write shorter than this shows no dialog at all.
constexpr qint64 kShowAfterMs = 400;
// The windows are repainted (and the run's timer heard) at least this often.
constexpr qint64 kEventsEveryMs = 50;

} // namespace

TStoreProgress::TStoreProgress(QWidget *aParent, const QString &aLabel)
    : fParent(aParent), fLabel(aLabel) {
  fSinceStart.start();
  fSinceEvents.start();
}

TStoreProgress::~TStoreProgress() { delete fDialog; }

TDatMod::TBatchProgress TStoreProgress::Callback() {
  return [this](qsizetype aDone, qsizetype aTotal) { Update(aDone, aTotal); };
}

void TStoreProgress::Update(qsizetype aDone, qsizetype aTotal) {
  if (fSinceEvents.elapsed() < kEventsEveryMs && aDone < aTotal)
    return;
  fSinceEvents.restart();
  if (!fDialog && fSinceStart.elapsed() >= kShowAfterMs && aDone < aTotal) {
    fDialog = new QProgressDialog(fLabel, QString(), 0, 1000, fParent);
    fDialog->setObjectName(QStringLiteral("StoreProgress"));
    fDialog->setWindowTitle(QStringLiteral("Data Base"));
    fDialog->setWindowModality(Qt::WindowModal); // no second command while this one writes
    fDialog->setMinimumDuration(0);
    fDialog->setAutoClose(false);
    fDialog->setAutoReset(false);
  }
  if (fDialog)
    fDialog->setValue(aTotal > 0 ? static_cast<int>(aDone * 1000 / aTotal) : 1000);
  // The user's own input stays with the dialog; paint events and timers go on.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
