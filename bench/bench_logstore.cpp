// SPDX-License-Identifier: GPL-3.0-or-later
// Storing many runs in the log on the store's own thread, with each transaction booking
// the journal rows it stored, and reading a big journal back: records per second and the
// longest wait between two committed transactions (what a deadline can cut at). A real
// SQLite file in a temporary folder (run with TMPDIR on the home disk to see its syncs).
// Arguments: the number of runs (default 200000).

#include "BenchLog.h"
#include "DBMod.h"
#include "Journal.h"
#include "LogStoreJob.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 200'000;
  QTemporaryDir dir;
  qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toLocal8Bit());

  TSumArr records;
  records.reserve(count);
  const QDateTime first(QDate(2024, 3, 4), QTime(8, 0));
  for (int i = 0; i < count; ++i)
    records.append({first.addSecs(i * 60LL), first.addSecs(i * 60LL + 30), i + 1, 30, 0});

  // The journal they would come from.
  TPendingJournal journal(dir.filePath(QStringLiteral("pending-bench.db")));
  if (!journal.Open()) {
    std::fprintf(stderr, "%s\n", qPrintable(journal.Error()));
    return 1;
  }
  QElapsedTimer timer;
  timer.start();
  const QList<qint64> keys = journal.AddMany(records);
  const double addMs = timer.nsecsElapsed() / 1e6;
  timer.restart();
  TSumArr back;
  QList<qint64> backKeys;
  journal.ReadAll(back, &backKeys);
  const double readMs = timer.nsecsElapsed() / 1e6;

  QList<int> which(count);
  QList<TJournalRef> refs(count);
  for (int i = 0; i < count; ++i) {
    which[i] = i;
    refs[i] = {journal.Id(), keys.value(i)};
  }
  TLogStoreJob job(QStringLiteral("FenwoPaint.db"), records, which, refs);
  QEventLoop loop;
  QElapsedTimer sinceCommit;
  qint64 longestGapMs = 0;
  int transactions = 0;
  QObject::connect(&job, &TLogStoreJob::Committed, &loop, [&](const QList<int> &aDone) {
    longestGapMs = std::max(longestGapMs, sinceCommit.restart());
    ++transactions;
    QList<qint64> gone;
    gone.reserve(aDone.size());
    for (const int i : aDone)
      gone.append(keys[i]);
    journal.Remove(gone); // as the main thread does
    job.Released();
  });
  QObject::connect(&job, &TLogStoreJob::Finished, &loop, &QEventLoop::quit);
  timer.restart();
  sinceCommit.start();
  job.Start();
  loop.exec();
  const double storeMs = timer.nsecsElapsed() / 1e6;

  std::printf("runs: %d\n", count);
  std::printf("journal: add %.0f ms, read back %.0f ms (%.0f runs/s)\n", addMs, readMs,
              count / (readMs / 1000.0));
  std::printf("store with books, journal let go per transaction: %.0f ms (%.0f runs/s), %d "
              "transactions, longest between two commits %lld ms, stored %lld\n",
              storeMs, count / (storeMs / 1000.0), transactions, longestGapMs,
              static_cast<long long>(job.Outcome().Done.size()));
  std::printf("machine load (1, 5, 15 min): %s\n", qPrintable(benchlog::LoadAverage()));
  return 0;
}
