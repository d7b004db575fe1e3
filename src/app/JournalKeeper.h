// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keeps this instance's pending journal in step with its unsaved records: every record
// that closes goes in at once, the run in progress at every tick, and a record leaves
// when it leaves the list (stored, deleted in the Summary, dropped at close). At start
// it brings back the records of instances that ended without closing.
//
// Each instance has a journal of its own, "pending-<pid>-<tag>.db" in the journal
// folder, held by a lock of the same kind as the instance lock (its owner's process
// id; taken over only when that process has gone) and by SQLite's exclusive lock on
// the file, which the system lets go when the process dies. So a journal is taken only
// from an instance that no longer runs, and never by two instances.
//
// A journal that cannot be written is told once; the program then goes on without one.

#include "DBMod.h"
#include "StructUnit.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

class IClock;
class IPrompt;
class QWidget;
class TInstanceLock;
class TPendingJournal;
class TRunSession;

class TJournalKeeper : public QObject {
  Q_OBJECT

public:
  TJournalKeeper(QString aFolder, TRunSession &aSession, IClock &aClock, IPrompt &aPrompt,
                 QWidget *aWindow);
  // Removes the journal when nothing is pending; else leaves it for the next start.
  ~TJournalKeeper() override;

  // Takes in the records of journals whose instances have gone, appends them to the
  // session's list and says once how many came back. The journals are read on a thread
  // of their own (a big one takes seconds), the window answering meanwhile; Recovered
  // tells the end.
  void RecoverLeftovers();
  bool Recovering() const { return fRecovery != nullptr; }
  // The unsaved list changed: the journal keeps what it holds, less aExcluded (made-up
  // records, which never come back after a crash).
  void Follow(const TSumArr &aList, const TSumArr &aExcluded);
  // Every unsaved record was dropped, the run in progress too.
  void DropAll();

  // The journal rows of the records at the positions aWhich of aList (an unsaved list,
  // or a copy of it), for a store that books them in the log; an empty one where a
  // record is in no journal.
  QList<TJournalRef> RefsFor(const TSumArr &aList, const QList<int> &aWhich) const;
  // Records stored in the log by a store that booked them (aRecords[i] the record of
  // aRefs[i]): their rows leave the journals.
  void Stored(const QList<TJournalRef> &aRefs, const TSumArr &aRecords);
  // Records held in a journal (the run in progress not counted).
  qsizetype Held() const;

  QString OwnPath() const { return fOwnPath; }
  bool Working() const { return !fBroken; }

  // The identity of a record in the journal's books.
  struct TKey {
    qint64 Start = 0;
    qint64 End = 0;
    qint32 Moves = 0;
    qint32 Duration = 0;
    qint32 DBId = 0;
    friend bool operator==(const TKey &, const TKey &) = default;
  };

signals:
  // The journals left behind were taken in: aCount records came back.
  void Recovered(int aCount);

private:
  struct TRecovery;
  // A journal file of this instance: its own, or one taken over from an instance that
  // ended without closing.
  struct TFile {
    std::unique_ptr<TInstanceLock> Lock;
    std::unique_ptr<TPendingJournal> Journal;
  };
  // A record's row: which file, and its key there.
  struct TRow {
    int File = 0;
    qint64 Key = 0;
    friend bool operator==(const TRow &, const TRow &) = default;
  };
  bool Ensure();
  // The checks of a journal left behind that need no reading; its lock, when it is one
  // to read.
  std::unique_ptr<TInstanceLock> ClaimLeftover(const QString &aPath, QStringList &aProblems);
  // What the reading thread found, taken in here.
  void FinishRecovery();
  // Puts a journal that cannot be read aside; answers what to tell.
  QString PutAside(const QString &aPath, const QString &aWhy);
  // Removes rows from their files; false (after Failed) when one could not be written.
  bool RemoveRows(const QList<TRow> &aRows);
  TPendingJournal *Own() const;
  void Failed(const QString &aReason = {});
  void RunStarted();
  void Ticked();
  void RunStopped();
  TSumElem CurrentSoFar() const;

  QString fFolder;
  QString fOwnPath;
  TRunSession &fSession;
  IClock &fClock;
  IPrompt &fPrompt;
  QWidget *fWindow;
  std::vector<TFile> fFiles;        // [0] this instance's own (made at its first use)
  QHash<TKey, QList<TRow>> fKeys;   // closed records in the journals
  bool fRunJournaled = false;
  bool fBroken = false;
  std::unique_ptr<TRecovery> fRecovery;
};

size_t qHash(const TJournalKeeper::TKey &aKey, size_t aSeed = 0) noexcept;
