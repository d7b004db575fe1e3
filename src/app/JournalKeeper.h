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

#include "StructUnit.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <memory>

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
  // session's list and says once how many came back. Answers that number.
  int RecoverLeftovers();
  // The unsaved list changed: the journal keeps what it holds, less aExcluded (made-up
  // records, which never come back after a crash).
  void Follow(const TSumArr &aList, const TSumArr &aExcluded);
  // Every unsaved record was dropped, the run in progress too.
  void DropAll();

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

private:
  bool Ensure();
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
  std::unique_ptr<TInstanceLock> fLock;
  std::unique_ptr<TPendingJournal> fJournal;
  QHash<TKey, QList<qint64>> fKeys; // closed records in the journal
  bool fRunJournaled = false;
  bool fBroken = false;
};

size_t qHash(const TJournalKeeper::TKey &aKey, size_t aSeed = 0) noexcept;
