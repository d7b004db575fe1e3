// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Progress of a long write to the log: a small window-modal dialog over aParent, shown
// only when the write lasts, that keeps the windows painted meanwhile. Its Callback goes
// to the log's batch operations.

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
