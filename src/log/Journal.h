// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pending journal: the records of one instance that are not stored in the log yet,
// in a small SQLite file of their own, so that a program killed (a crash, a power cut,
// `kill -9`) loses none of them. Closed records go in at once; the run in progress is
// one row kept up to date at every tick, so a kill loses at most the last tick.
//
// The file is held by its instance with SQLite's exclusive locking: while the instance
// lives, no other process can read or write it, and the lock goes with the process.
// Times are kept as milliseconds since the epoch, free of any time zone.
//
// Every write answers a Boolean; Error says why the last one failed. Nothing throws.

#include "StructUnit.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <atomic>

class QSqlDatabase;

class TPendingJournal {
public:
  explicit TPendingJournal(QString aPath);
  ~TPendingJournal(); // closes the file, keeps it
  TPendingJournal(const TPendingJournal &) = delete;
  TPendingJournal &operator=(const TPendingJournal &) = delete;

  QString Path() const { return fPath; }
  QString Error() const { return fError; }
  // The journal's own name, kept inside it: the log's books name the journal rows
  // already stored by it, whatever the file is called.
  QString Id() const { return fId; }

  // Makes a new journal at the path (nothing may be there yet) and takes it for this
  // process. False when it cannot be made.
  bool Open();
  // How opening a journal left behind went.
  enum class TLeftover {
    Opened,     // a journal of this program, now this process's
    Held,       // another process holds it
    Unreadable, // not a journal of this program (random bytes, truncated, another schema)
    NotAFile,   // the path (or a side file) is a link or no regular file of this user
    Failed      // it could not be opened (Error says why)
  };
  // Opens a journal that another instance left, without making or changing anything
  // before it is known to be one: a file at the path that is not a journal is not
  // touched.
  // aCheck: every page is read first (PRAGMA quick_check); a journal already checked
  // by another connection of this process is opened without it.
  TLeftover OpenLeftover(bool aCheck = true);
  bool IsOpen() const;
  // The closed records and the run in progress.
  qint64 Count();

  // A closed record; answers its key, 0 when it could not be written.
  qint64 Add(const TSumElem &aRecord);
  // Several closed records in one transaction; answers their keys, or nothing at all.
  QList<qint64> AddMany(const TSumArr &aRecords);
  // Removes records by their keys, in one transaction.
  bool Remove(const QList<qint64> &aKeys);
  // Removes the records whose keys lie in the ranges (first and last key included).
  bool RemoveRanges(const QList<QPair<qint64, qint64>> &aRanges);
  // The run in progress as it stands now (made at its start, then at every tick).
  bool SetCurrent(const TSumElem &aRecord);
  // The run in progress has closed as aRecord: answers the key of the closed record.
  qint64 CloseCurrent(const TSumElem &aRecord);
  // Forgets every closed record; the run in progress stays.
  bool RemoveClosed();
  // Forgets everything, the run in progress included.
  bool Clear();

  // Every record, closed ones in the order they came, the run in progress last as a
  // record that ends at its last tick.
  // aStop, when given, is looked at now and then: set, the read ends (false).
  bool ReadAll(TSumArr &aRecords, QList<qint64> *aKeys = nullptr,
               const std::atomic<bool> *aStop = nullptr);

  // Closes the file and removes it with SQLite's side files.
  bool CloseAndRemove();

private:
  QSqlDatabase Connection() const;
  // Opens the connection to the file as it is, taken for this process.
  bool Connect();
  // The journal's schema is there, with its columns.
  bool HasSchema(bool &aHeld, bool aCheck);
  bool ReadOrMakeId();
  bool Exec(const QString &aSql);
  // Closed records are written through to the disk; ticks only when the last write
  // through is a while ago (a tick every second stays cheap).
  bool SetDurable(bool aDurable);
  qint64 InsertRow(const TSumElem &aRecord, bool aRunning);
  bool Fail(const QString &aWhat);

  QString fPath;
  QString fConnectionName;
  QString fError;
  QString fId;
  qint64 fCurrentKey = 0;
  bool fDurable = true;
  QElapsedTimer fSinceDurable;
};

// Moves a journal that cannot be read (with its side files) into the folder "put-aside"
// beside it, where no start looks for journals: answers its new path, empty when it
// could not be moved (aError says why).
QString PutJournalAside(const QString &aPath, QString *aError = nullptr);

// The folder where the journals are kept: $XDG_STATE_HOME/FenwoPaint (by default
// ~/.local/state/FenwoPaint). Empty when no home folder is known.
QString DefaultJournalFolder();
