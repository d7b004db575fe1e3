// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Progress of a long write to the log: a small window-modal dialog over aParent, shown
// only when the write lasts, that keeps the windows painted meanwhile. Its Callback goes
// to the log's batch operations. TLoadProgress does the same for a long load, with a
// Cancel button.

#include "DBMod.h"

#include <QElapsedTimer>
#include <QPointer>

class QProgressDialog;
class QWidget;

class TStoreProgress {
public:
  TStoreProgress(QWidget *aParent, const QString &aLabel);
  ~TStoreProgress();
  TStoreProgress(const TStoreProgress &) = delete;
  TStoreProgress &operator=(const TStoreProgress &) = delete;

  TDatMod::TBatchProgress Callback();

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
