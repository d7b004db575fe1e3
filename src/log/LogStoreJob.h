// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes many records to the log (or deletes them from it) on a thread of its own, with
// a connection of its own, so that the windows and the command channel go on answering
// while it lasts. The work is done in transactions of many rows (TDatMod's batches);
// each one committed is told on the thread that made the job, where the records'
// journal rows can be let go. The job can be told to end after the transaction under
// way: what it has not stored stays where it was.

#include "DBMod.h"

#include <QDeadlineTimer>
#include <QObject>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

class QThread;

class TLogStoreJob : public QObject {
  Q_OBJECT

public:
  struct TOutcome {
    bool Opened = false;  // the log could be opened
    QList<int> Done;      // the positions (of the records) written, in order
    QString Reason;       // SQLite's reason when the log refused, or could not be opened
    bool Stopped = false; // ended early by Stop or the deadline
  };

  // Inserts the records at the positions aWhich of aRecords (aRefs: their journal rows,
  // one per position, or empty), or deletes them by their DBId.
  TLogStoreJob(QString aDbName, TSumArr aRecords, QList<int> aWhich, QList<TJournalRef> aRefs,
               bool aInsert = true, QObject *aParent = nullptr);
  // Waits for the thread to end (it ends after its transaction when stopped).
  ~TLogStoreJob() override;

  void Start();
  // Runs the whole job on the calling thread instead, its signals heard there at once
  // (for an end where the event loop may run nothing more).
  void RunHere();
  // Ends after the transaction under way.
  void Stop() { fStop = true; }
  // Ends after the transaction under way once aDeadline has passed.
  void SetDeadline(QDeadlineTimer aDeadline);
  // The rows of a transaction that was told as committed are no longer in any journal:
  // the log may forget its books of them. Called once per Committed.
  void Released();
  bool IsFinished() const { return fFinished; }
  // Read once Finished has come.
  const TOutcome &Outcome() const { return fOutcome; }

signals:
  void Progress(qsizetype aDone, qsizetype aTotal);
  void Committed(const QList<int> &aPositions);
  void Finished();

private:
  void Work();

  QString fDbName;
  TSumArr fRecords;
  QList<int> fWhich;
  QList<TJournalRef> fRefs;
  bool fInsert;
  TOutcome fOutcome;
  std::unique_ptr<QThread> fThread;
  std::atomic<bool> fStop{false};
  std::atomic<qint64> fDeadlineMs{-1}; // steady clock, or -1 for none
  std::atomic<bool> fFinished{false};
  std::mutex fMutex;
  std::condition_variable fReleasedChanged;
  int fCommitted = 0; // under fMutex
  int fReleased = 0;  // under fMutex
};
