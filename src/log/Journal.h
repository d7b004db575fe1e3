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

class QSqlDatabase;

class TPendingJournal {
public:
  explicit TPendingJournal(QString aPath);
  ~TPendingJournal(); // closes the file, keeps it
  TPendingJournal(const TPendingJournal &) = delete;
  TPendingJournal &operator=(const TPendingJournal &) = delete;

  QString Path() const { return fPath; }
  QString Error() const { return fError; }

  // Opens the file, making it (and its table) when missing, and takes it for this
  // process. False when it cannot be made, is not a journal, or another process holds it.
  bool Open();
  bool IsOpen() const;

  // A closed record; answers its key, 0 when it could not be written.
  qint64 Add(const TSumElem &aRecord);
  // Several closed records in one transaction; answers their keys, or nothing at all.
  QList<qint64> AddMany(const TSumArr &aRecords);
  // Removes records by their keys, in one transaction.
  bool Remove(const QList<qint64> &aKeys);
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
  bool ReadAll(TSumArr &aRecords, QList<qint64> *aKeys = nullptr);

  // Closes the file and removes it with SQLite's side files.
  bool CloseAndRemove();

private:
  QSqlDatabase Connection() const;
  bool Exec(const QString &aSql);
  // Closed records are written through to the disk; ticks only when the last write
  // through is a while ago (a tick every second stays cheap).
  bool SetDurable(bool aDurable);
  qint64 InsertRow(const TSumElem &aRecord, bool aRunning);
  bool Fail(const QString &aWhat);

  QString fPath;
  QString fConnectionName;
  QString fError;
  qint64 fCurrentKey = 0;
  bool fDurable = true;
  QElapsedTimer fSinceDurable;
};

// The folder where the journals are kept: $XDG_STATE_HOME/FenwoPaint (by default
// ~/.local/state/FenwoPaint). Empty when no home folder is known.
QString DefaultJournalFolder();
