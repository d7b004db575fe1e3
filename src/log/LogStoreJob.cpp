// SPDX-License-Identifier: GPL-3.0-or-later
#include "LogStoreJob.h"

#include <QThread>

#include <chrono>

namespace {

// After its last transaction the job waits this long for the journal to let go of the
// rows, so that the log's books of them can go too; books left are only read at the
// next start's recovery, and harm nothing.
constexpr auto kWaitForRelease = std::chrono::milliseconds(1000);

} // namespace

TLogStoreJob::TLogStoreJob(QString aDbName, TSumArr aRecords, QList<int> aWhich,
                           QList<TJournalRef> aRefs, bool aInsert, QObject *aParent)
    : QObject(aParent), fDbName(std::move(aDbName)), fRecords(std::move(aRecords)),
      fWhich(std::move(aWhich)), fRefs(std::move(aRefs)), fInsert(aInsert) {}

TLogStoreJob::~TLogStoreJob() {
  // fThread is null when Start was not called, also after RunHere. Otherwise the thread must end
  // first, because Work uses this object's members up to its last line.
  if (fThread) {
    fStop = true;
    fReleasedChanged.notify_all();
    fThread->wait();
  }
}

void TLogStoreJob::SetDeadline(QDeadlineTimer aDeadline) {
  // Milliseconds of the steady clock, which Work compares with the present moment; -1 stands for
  // no deadline.
  fDeadlineMs = aDeadline.isForever() ? -1 : aDeadline.deadline();
}

void TLogStoreJob::Start() {
  if (fThread)
    return;
  fThread.reset(QThread::create([this] { Work(); }));
  fThread->setObjectName(QStringLiteral("LogStore"));
  fThread->start();
}

void TLogStoreJob::RunHere() {
  if (!fThread)
    Work();
}

void TLogStoreJob::Released() {
  {
    std::lock_guard lock(fMutex);
    ++fReleased;
  }
  fReleasedChanged.notify_all();
}

void TLogStoreJob::Work() {
  TOutcome outcome;
  {
    TDatMod db(fDbName);
    const auto stop = [this] {
      const qint64 deadline = fDeadlineMs;
      return fStop || (deadline >= 0 && QDeadlineTimer::current().deadline() >= deadline);
    };
    if (db.TavlekDB_Ready(true)) {
      outcome.Opened = true;
      TDatMod::TBatchHooks hooks;
      hooks.Progress = [this](qsizetype aDone, qsizetype aTotal) { emit Progress(aDone, aTotal); };
      hooks.Stop = stop;
      hooks.Committed = [this](const QList<int> &aDone) {
        {
          std::lock_guard lock(fMutex);
          ++fCommitted;
        }
        // Emitted with the mutex free: under RunHere a listener may call Released at once, which
        // takes the same mutex and would deadlock.
        emit Committed(aDone);
      };
      if (fInsert) {
        // A list of another length, such as an empty one, is replaced by default refs, so that
        // refs and positions pair up.
        if (fRefs.size() != fWhich.size())
          fRefs = QList<TJournalRef>(fWhich.size());
        outcome.Done = db.Insert_TavlekLogBatch(fRecords, fWhich, fRefs, hooks);
      } else {
        outcome.Done = db.Delete_TavlekLogBatch(fRecords, fWhich, hooks);
      }
      if (outcome.Done.size() < fWhich.size()) {
        // A refusal by the log outranks a stop: Stopped stays false and Reason tells why.
        outcome.Stopped = stop() && !db.WritesRefused();
        if (db.WritesRefused() || !db.LastError().isEmpty())
          outcome.Reason = db.LastError();
      }
      const QList<qint64> books = db.BookRows();
      if (!books.isEmpty()) {
        std::unique_lock lock(fMutex);
        const bool released = fReleasedChanged.wait_for(
            lock, kWaitForRelease, [this] { return fReleased >= fCommitted || fStop; });
        // With 3 transactions committed and 2 released when the wait ends, the books stay. The
        // lock is dropped first so that the database call does not hold up Released.
        if (released && fReleased >= fCommitted) {
          lock.unlock();
          db.Forget_JournalStoredRows(books);
        }
      }
    } else {
      outcome.Reason = db.ReadyError();
    }
  }
  // Stored before fFinished is set, so whoever sees IsFinished() true reads a complete outcome.
  fOutcome = outcome;
  fFinished = true;
  emit Finished();
}
