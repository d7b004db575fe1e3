// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Progress of a long write to the log: a small window-modal dialog over aParent, shown
// only when the write lasts, that keeps the windows painted meanwhile. Its Callback goes
// to the log's batch operations. TLoadProgress does the same for a long load, with a
// Cancel button.

#include "DBMod.h"
#include "LogStoreJob.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QPointer>

#include <functional>

class QProgressDialog;
class QWidget;

class TStoreProgress {
public:
  TStoreProgress(QWidget *aParent, const QString &aLabel);
  ~TStoreProgress();
  TStoreProgress(const TStoreProgress &) = delete;
  TStoreProgress &operator=(const TStoreProgress &) = delete;

  TDatMod::TBatchProgress Callback();
  // Shows the state without running the events itself (the caller's loop runs them).
  void Show(qsizetype aDone, qsizetype aTotal);

private:
  void Update(qsizetype aDone, qsizetype aTotal);

  QWidget *fParent = nullptr;
  QString fLabel;
  QPointer<QProgressDialog> fDialog;
  QElapsedTimer fSinceStart;
  QElapsedTimer fSinceEvents;
};

// A load from the log that lasts shows a line of how many rows have come and a Cancel
// button; meanwhile the program goes on answering (paints, timers, the run commands of
// other processes). Until the dialog shows, the user's input waits; once it shows, it
// keeps every other window of the program from input until the load ends.
class TLoadProgress {
public:
  TLoadProgress(QWidget *aParent, const QString &aLabel);
  ~TLoadProgress();
  TLoadProgress(const TLoadProgress &) = delete;
  TLoadProgress &operator=(const TLoadProgress &) = delete;

  TDatMod::TLoadProgress Callback();
  // The user cancelled, or the window the load is for was closed meanwhile.
  bool Cancelled() const { return fCancelled; }

private:
  bool Update(qsizetype aRowsRead);

  QPointer<QWidget> fParent;
  bool fParentWasVisible = false;
  QString fLabel;
  QPointer<QProgressDialog> fDialog;
  QElapsedTimer fSinceStart;
  QElapsedTimer fSinceEvents;
  bool fCancelled = false;
};

// Runs aJob to its end in a loop of its own, so that the windows stay painted and the
// command channel answers meanwhile (the user's input waits); a progress dialog over
// aParent shows when it lasts, unless aQuiet. aCommitted hears each committed
// transaction's positions on this thread; the job is then told that they were let go.
TLogStoreJob::TOutcome RunLogStore(QWidget *aParent, const QString &aLabel, TLogStoreJob &aJob,
                                   const std::function<void(const QList<int> &)> &aCommitted,
                                   bool aQuiet = false);
// From now on every store runs on the calling thread, without a loop of its own: for the
// end of a program whose display is gone, where a loop would hand Qt events that end it.
void SetLogStoreWithoutLoop();
// Every store under way, and every later one, ends after its transaction once aDeadline
// has passed: a close by a termination signal must end in a few seconds, and what it
// has not stored by then stays in the journal.
void SetLogStoreDeadline(QDeadlineTimer aDeadline);
