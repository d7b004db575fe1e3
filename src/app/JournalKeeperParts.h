// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the journal keeper's two files share: the keys of records, the names of files, and
// the recovery of journals left behind (JournalRecovery.cpp).
#include "InstanceLock.h"
#include "Journal.h"
#include "JournalKeeper.h"

#include <QDir>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

namespace journalkeeper {

inline const QString kLogName = QStringLiteral("FenwoPaint.db");

// A date-time as it reads (its day and time of day): unlike the moment since the epoch,
// which asks the system's time zone rules for every local date-time, it costs nothing,
// and a list of millions of records is keyed in a moment.
inline qint64 WallMs(const QDateTime &aValue) {
  if (!aValue.isValid())
    return 0;
  return aValue.date().toJulianDay() * 86'400'000LL + aValue.time().msecsSinceStartOfDay();
}

inline TJournalKeeper::TKey KeyOf(const TSumElem &aRecord) {
  return {WallMs(aRecord.Start_time), WallMs(aRecord.End_time), aRecord.MoveCount,
          aRecord.Duration, aRecord.DBId};
}

inline QString LockPathOf(const QString &aJournal) { return aJournal + QStringLiteral(".lock"); }

inline QString Native(const QString &aPath) { return QDir::toNativeSeparators(aPath); }

} // namespace journalkeeper

// A journal left behind on its way in: claimed on the main thread, read on the
// recovery's own, taken in on the main thread again.
struct TJournalKeeper::TRecovery {
  struct TItem {
    QString Path;
    int File = 0; // its place in fFiles
    std::unique_ptr<TInstanceLock> Lock;
    // Found by the reading thread:
    TPendingJournal::TLeftover Outcome = TPendingJournal::TLeftover::Failed;
    QString Error;
    QString Id;
    TSumArr Records;
  };
  std::vector<TItem> Items;
  QHash<TKey, QList<TRow>> Keys;
  QStringList Problems;
  std::atomic<bool> Stop{false};
  std::unique_ptr<QThread> Thread;

  // On the reading thread, with connections of its own.
  void Read();
};
