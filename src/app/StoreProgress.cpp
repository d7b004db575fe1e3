// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreProgress.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QWidget>

#include <optional>

namespace {

// A write shorter than this shows no dialog at all.
constexpr qint64 kShowAfterMs = 400;
// The windows are repainted (and the run's timer heard) at least this often.
constexpr qint64 kEventsEveryMs = 50;
// A load shorter than this shows nothing.
constexpr qint64 kShowLoadAfterMs = 300;

} // namespace

TStoreProgress::TStoreProgress(QWidget *aParent, const QString &aLabel)
    : fParent(aParent), fLabel(aLabel) {
  fSinceStart.start();
  fSinceEvents.start();
}

// The dialog is also a child of fParent; if the parent deleted it first, the QPointer is null and
// this delete does nothing.
TStoreProgress::~TStoreProgress() { delete fDialog; }

TDatMod::TBatchProgress TStoreProgress::Callback() {
  // The callback captures this, so it must not be called after the object is gone.
  return [this](qsizetype aDone, qsizetype aTotal) { Update(aDone, aTotal); };
}

void TStoreProgress::Update(qsizetype aDone, qsizetype aTotal) {
  // Calls closer together than 50 ms are dropped to keep the write fast, but the last one, with
  // aDone equal to aTotal, passes so that the bar reaches its end.
  if (fSinceEvents.elapsed() < kEventsEveryMs && aDone < aTotal)
    return;
  fSinceEvents.restart();
  Show(aDone, aTotal);
  // The user's own input stays with the dialog; paint events and timers go on.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TStoreProgress::Show(qsizetype aDone, qsizetype aTotal) {
  if (!fDialog && fSinceStart.elapsed() >= kShowAfterMs && aDone < aTotal) {
    // The null cancel text leaves out the Cancel button. The bar runs from 0 to 1000 whatever the
    // total: 250 of 2000 records gives 125.
    fDialog = new QProgressDialog(fLabel, QString(), 0, 1000, fParent);
    fDialog->setObjectName(QStringLiteral("StoreProgress"));
    fDialog->setWindowTitle(QStringLiteral("Data Base"));
    fDialog->setWindowModality(Qt::WindowModal); // no second command while this one writes
    fDialog->setMinimumDuration(0);
    // With either of these left on, the dialog would hide or reset itself on reaching 1000, while
    // the object still uses it.
    fDialog->setAutoClose(false);
    fDialog->setAutoReset(false);
  }
  if (fDialog)
    fDialog->setValue(aTotal > 0 ? static_cast<int>(aDone * 1000 / aTotal) : 1000);
}

namespace {

QDeadlineTimer gDeadline(QDeadlineTimer::Forever);
QList<QPointer<TLogStoreJob>> gRunning;
bool gWithoutLoop = false;

} // namespace

void SetLogStoreDeadline(QDeadlineTimer aDeadline) {
  // Kept for the stores that start later; the loop below then tells the ones already running.
  gDeadline = aDeadline;
  for (const QPointer<TLogStoreJob> &job : std::as_const(gRunning))
    if (job)
      job->SetDeadline(aDeadline);
}

void SetLogStoreWithoutLoop() { gWithoutLoop = true; }

TLogStoreJob::TOutcome RunLogStore(QWidget *aParent, const QString &aLabel, TLogStoreJob &aJob,
                                   const std::function<void(const QList<int> &)> &aCommitted,
                                   bool aQuiet) {
  if (gWithoutLoop) {
    // Connected without a context object, the handler runs directly inside the signal, on this
    // thread, as RunHere does its work here.
    QObject::connect(&aJob, &TLogStoreJob::Committed, [&](const QList<int> &aPositions) {
      if (aCommitted)
        aCommitted(aPositions);
      aJob.Released();
    });
    aJob.SetDeadline(gDeadline);
    aJob.RunHere();
    return aJob.Outcome();
  }
  // Declared before loop and so destroyed after it: the connections that use progress end with
  // loop.
  std::optional<TStoreProgress> progress;
  if (!aQuiet)
    progress.emplace(aParent, aLabel);
  QEventLoop loop;
  // With loop as the context, a signal sent from another thread is queued and handled on this one.
  QObject::connect(&aJob, &TLogStoreJob::Committed, &loop, [&](const QList<int> &aPositions) {
    if (aCommitted)
      aCommitted(aPositions);
    aJob.Released();
  });
  // Show is used and not Callback, because loop already runs the events and Callback would run
  // them again from inside a handler.
  if (progress)
    QObject::connect(&aJob, &TLogStoreJob::Progress, &loop,
                     [&](qsizetype aDone, qsizetype aTotal) { progress->Show(aDone, aTotal); });
  // Connected before Start, so that even a job that ends at once still stops the loop.
  QObject::connect(&aJob, &TLogStoreJob::Finished, &loop, &QEventLoop::quit);
  aJob.SetDeadline(gDeadline);
  gRunning.append(&aJob);
  aJob.Start();
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  gRunning.removeAll(QPointer<TLogStoreJob>(&aJob));
  // Entries whose job has been destroyed have turned null and are cleared out as well.
  gRunning.removeAll(QPointer<TLogStoreJob>());
  return aJob.Outcome();
}

TLoadProgress::TLoadProgress(QWidget *aParent, const QString &aLabel)
    : fParent(aParent), fParentWasVisible(aParent && aParent->isVisible()), fLabel(aLabel) {
  fSinceStart.start();
  fSinceEvents.start();
}

TLoadProgress::~TLoadProgress() { delete fDialog; }

TDatMod::TLoadProgress TLoadProgress::Callback() {
  return [this](qsizetype aRowsRead) { return Update(aRowsRead); };
}

bool TLoadProgress::Update(qsizetype aRowsRead) {
  // A cancel is final: each later call answers false without running events again.
  if (fCancelled)
    return false;
  if (fSinceEvents.elapsed() < kEventsEveryMs)
    return true;
  fSinceEvents.restart();
  if (!fDialog && fSinceStart.elapsed() >= kShowLoadAfterMs) {
    // A window not shown yet (the Summary loads before it opens) lends its parent.
    QWidget *over = fParent && !fParent->isVisible() && fParent->parentWidget()
                        ? fParent->parentWidget()
                        : fParent.data();
    // A range of 0 to 0 makes the bar a busy indicator, since the number of rows to come is not
    // known.
    fDialog = new QProgressDialog(fLabel, QStringLiteral("Cancel"), 0, 0, over);
    fDialog->setObjectName(QStringLiteral("LoadProgress"));
    fDialog->setWindowTitle(QStringLiteral("Data Base"));
    fDialog->setWindowModality(Qt::ApplicationModal); // no second command meanwhile
    fDialog->setMinimumDuration(0);
    fDialog->setAutoClose(false);
    fDialog->setAutoReset(false);
    if (over)
      fDialog->setFont(over->window()->font());
    fDialog->show();
  }
  if (fDialog)
    fDialog->setLabelText(QStringLiteral("%1 %L2").arg(fLabel).arg(aRowsRead));
  // Once the dialog shows it takes the input (its Cancel) and blocks the other windows.
  QCoreApplication::processEvents(fDialog ? QEventLoop::AllEvents
                                          : QEventLoop::ExcludeUserInputEvents);
  // The events just run may have closed or destroyed the parent, so the null test comes before
  // isVisible(). A parent that was hidden from the start does not count as closed.
  if ((fDialog && fDialog->wasCanceled()) || !fParent ||
      (fParentWasVisible && !fParent->isVisible()))
    fCancelled = true;
  return !fCancelled;
}
