// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The log database: a SQLite file "FenwoPaint/FenwoPaint.db" in the user's data folder
// with the table TAVLEKLOG, one row per finished run.
//
// A module serves one task: create it, call TavlekDB_Ready, then the other operations,
// and free it. Each module has a connection of its own, removed when the module is freed.
// Every operation answers a Boolean and never throws; the module shows no messages.

#include "DayStats.h"
#include "StructUnit.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

class QSqlDatabase;
class QSqlRecord;

// A record's row in a pending journal: the journal's own name and the row's key. An
// empty journal name: the record is in no journal.
struct TJournalRef {
  QString Journal;
  qint64 Key = 0;
  friend bool operator==(const TJournalRef &, const TJournalRef &) = default;
};

class TDatMod {
public:
  // Nothing is opened yet.
  explicit TDatMod(const QString &dbName);
  // Closes the connection and removes it.
  ~TDatMod();
  TDatMod(const TDatMod &) = delete;
  TDatMod &operator=(const TDatMod &) = delete;

  // The file name given at creation; callers name the database by it in their messages.
  QString DBNAme() const { return fdbName; }
  // Why the last write failed in the database ("database is locked", "database or disk
  // is full"); empty when it did not fail there.
  QString LastError() const { return fLastError; }
  // The last write failed for the database as a whole (locked by another program, full,
  // read-only, damaged): any further write would fail the same way.
  bool WritesRefused() const { return fWritesRefused; }

  // Creates the folder (and the file) when missing and opens the connection; creates the
  // table when it is missing and CreateIfNotExist is set. True when the connection is
  // open and the file answers as a database, also when the table is missing and not
  // asked for.
  bool TavlekDB_Ready(bool CreateIfNotExist);
  // True when the row was inserted. The new row's Id is not read back.
  bool Insert_TavlekLog(const QDateTime &date_from, const QDateTime &date_to,
                        std::int32_t moves, std::int32_t duration);
  // True when the statement ran, whether or not a row had that Id.
  bool Delete_TavlekLog(std::int32_t aID);
  // Replaces aSumArr with the runs that started on or after the day of aDateFrom and
  // ended before the day after aDateTO (times of day ignored): one record per row with
  // its Id as DBId, or with aSummary one record summing them all (DBId 0; none when no
  // row qualifies). False when the load did not run to its end: aSumArr is unchanged
  // when the statement did not run, and holds the records read so far otherwise.
  // aProgress hears every few thousand rows how many have been read; when it answers
  // false the load stops, answers false and leaves aSumArr as it was.
  using TLoadProgress = std::function<bool(qsizetype aRowsRead)>;
  bool Load_SumArr(TSumArr &aSumArr, const QDateTime &aDateFrom, const QDateTime &aDateTO,
                   bool aSummary, const TLoadProgress &aProgress = {});

  // Many records at once (DBModBatch.cpp): the records at the positions aWhich (in list
  // order) of aRecords are inserted, or deleted by their DBId, in a few large
  // transactions through one prepared statement. Answers the positions really written,
  // in order. A record refused alone (a constraint, a trigger) is left out and the rest
  // go on; when the database refuses writes as a whole (locked, full), what is not yet
  // committed is left out and the batch ends there, LastError saying why. aProgress is
  // told now and then how many of aWhich are done.
  using TBatchProgress = std::function<void(qsizetype aDone, qsizetype aTotal)>;
  QList<int> Insert_TavlekLogBatch(const TSumArr &aRecords, const QList<int> &aWhich,
                                   const TBatchProgress &aProgress = {});
  // The same, for records that are kept in pending journals until they are stored:
  // aRefs (one per position of aWhich) names each one's journal row, or nothing. Each
  // transaction also books the journal rows it stored, in a table of the log's own, and
  // leaves out rows already booked: a record stored once is never stored again, even
  // when its journal still holds it after a kill. aCommitted hears the positions of
  // each transaction once it is committed (so the journal can let them go); aStop is
  // asked between transactions whether to end there.
  struct TBatchHooks {
    std::function<void(const QList<int> &aStored)> Committed;
    std::function<bool()> Stop;
    TBatchProgress Progress;
  };
  QList<int> Insert_TavlekLogBatch(const TSumArr &aRecords, const QList<int> &aWhich,
                                   const QList<TJournalRef> &aRefs, const TBatchHooks &aHooks);
  QList<int> Delete_TavlekLogBatch(const TSumArr &aRecords, const QList<int> &aWhich,
                                   const TBatchHooks &aHooks);
  // The key ranges of a journal's rows that the log has booked as stored; false when the
  // books could not be read (a log that is not there has none).
  bool Load_JournalStored(const QString &aJournal, QList<QPair<qint64, qint64>> &aRanges);
  // Forgets a journal's booked rows (once the journal no longer holds them).
  bool Forget_JournalStored(const QString &aJournal);
  // The same for the books of one store, by their row numbers.
  bool Forget_JournalStoredRows(const QList<qint64> &aRows);
  // The books' row numbers written by the last journal-aware insert.
  QList<qint64> BookRows() const { return fBookRows; }
  QList<int> Delete_TavlekLogBatch(const TSumArr &aRecords, const QList<int> &aWhich,
                                   const TBatchProgress &aProgress = {});
  // The runs of the days aFrom to aTo (whole local days, both included) for the
  // statistics (DBModBatch.cpp): those that began and ended on one day of the period
  // summed per day by the database, and those that cross midnight and touch the period
  // one by one. False when the read did not run to its end.
  bool Load_DayRuns(const QDate &aFrom, const QDate &aTo, TDayStats &aWholeDays,
                    QVector<TWallRun> &aSpanning);

  // Why the last TavlekDB_Ready failed, in SQLite's words where it said ("database is
  // locked", "file is not a database").
  QString ReadyError() const { return fReadyError; }

  // Where the file lies: the data folder, then the database name less its last three
  // characters as a folder, then the database name. Empty when there is no data folder.
  QString FolderPath() const;
  QString FilePath() const;

private:
  QSqlDatabase Connection() const;
  // Opens the connection when it is not open; true when it is open afterwards.
  bool OpenConnection();
  // TavlekDB_Ready without the clean-up after a failure.
  bool ReadyOrFail(bool CreateIfNotExist);

  QString fdbName;
  QString fLastError;
  bool fWritesRefused = false;

  void NoteWriteFailure(const class QSqlError &aError);
  QList<int> RunBatch(bool aInsert, const TSumArr &aRecords, const QList<int> &aWhich,
                      const QList<TJournalRef> *aRefs, const TBatchHooks &aHooks);
  QString fConnectionName;
  QString fReadyError;
  QList<qint64> fBookRows; // the books written by the last journal-aware insert
};

// How long a statement waits for another connection's lock before it fails.
inline constexpr int kLogBusyTimeoutMs = 2000;

// The text a date-time is stored as: "yyyy-MM-dd hh:mm:ss.zzz" in local time, or the
// date alone when the time of day is exactly midnight. An invalid date-time is the zero
// date-time (day 0, 1899-12-30). Empty when the year lies outside 1..9999, which the
// text form cannot carry.
QString LogDateTimeText(const QDateTime &aValue);
// Reads a stored text back: the date "yyyy-MM-dd", optionally followed by a space (or
// "T") and "hh:mm", ":ss" and a fraction of a second after "." or ",". Invalid when
// the text is not of that form or names no real date or time.
QDateTime LogDateTimeFromText(const QString &aText);

// A stored date text as the wall clock's day and milliseconds; false when it cannot be
// read (as LogDateTimeFromText).
bool LogWallTimeFromText(const QString &aText, TWallTime &aTime);

// What became of one result row of a load.
enum class TLogRowRead { Loaded, Skipped, Unreadable };
// Turns one result row (columns date_from, date_to, moves, duration, ID) into a record.
// A row with NULL moves or duration is skipped; a NULL date stays the zero date-time
// (day 0, 1899-12-30 00:00); DBId is taken from ID unless aSummary.
TLogRowRead ReadLogRow(const QSqlRecord &aRow, bool aSummary, TSumElem &aElem);

// Writes every record to the log aDbName; the records written leave aRecords. Answers
// false when the log could not be opened (then nothing was written). A write the
// database refuses (locked by another program, disk full) ends the store: the records
// from there on stay, after one wait for the lock rather than one per record, and
// aReason says why.
bool StoreRecordsInLog(const QString &aDbName, TSumArr &aRecords, QString *aReason = nullptr,
                       const TDatMod::TBatchProgress &aProgress = {});
