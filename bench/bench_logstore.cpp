// SPDX-License-Identifier: GPL-3.0-or-later
// Storing many runs in the log on the store's own thread, with each transaction booking
// the journal rows it stored, and reading a big journal back: records per second and the
// longest wait between two committed transactions (what a deadline can cut at). Beside
// it, in turn, the yardstick: the sqlite3 shell inserting as many runs into a log of the
// same table in one transaction. Real SQLite files in a temporary folder (run with
// TMPDIR on the home disk to see its syncs). FENWO_BENCH_RUNS rounds (default 3),
// medians (min .. max), the ratio taken round by round.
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

namespace {

struct TRound {
  double AddMs = 0, ReadMs = 0, StoreMs = 0;
  qint64 LongestGapMs = 0;
  int Transactions = 0;
  qsizetype Stored = 0;
  bool Ok = false;
};

// One round in a folder of its own: the runs into a journal, read back, then stored
// into a new log from it.
TRound StoreOnce(const TSumArr &aRecords) {
  TRound round;
  QTemporaryDir dir;
  qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toLocal8Bit());
  const int count = static_cast<int>(aRecords.size());

  TPendingJournal journal(dir.filePath(QStringLiteral("pending-bench.db")));
  if (!journal.Open()) {
    std::fprintf(stderr, "%s\n", qPrintable(journal.Error()));
    return round;
  }
  QElapsedTimer timer;
  timer.start();
  const QList<qint64> keys = journal.AddMany(aRecords);
  round.AddMs = timer.nsecsElapsed() / 1e6;
  timer.restart();
  TSumArr back;
  QList<qint64> backKeys;
  journal.ReadAll(back, &backKeys);
  round.ReadMs = timer.nsecsElapsed() / 1e6;

  QList<int> which(count);
  QList<TJournalRef> refs(count);
  for (int i = 0; i < count; ++i) {
    which[i] = i;
    refs[i] = {journal.Id(), keys.value(i)};
  }
  TLogStoreJob job(QStringLiteral("FenwoPaint.db"), aRecords, which, refs);
  QEventLoop loop;
  QElapsedTimer sinceCommit;
  QObject::connect(&job, &TLogStoreJob::Committed, &loop, [&](const QList<int> &aDone) {
    round.LongestGapMs = std::max(round.LongestGapMs, sinceCommit.restart());
    ++round.Transactions;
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
  round.StoreMs = timer.nsecsElapsed() / 1e6;
  round.Stored = job.Outcome().Done.size();
  round.Ok = true;
  return round;
}

// The sqlite3 shell storing aCount runs of the same form into a new log, in one
// transaction; its wall-clock time, or a negative one when it failed.
double ShellStoreMs(int aCount) {
  QTemporaryDir dir;
  const QByteArray sql =
      QStringLiteral(
          "CREATE TABLE TAVLEKLOG (Id INTEGER CONSTRAINT pk_TavlekLog PRIMARY KEY AUTOINCREMENT "
          "NOT NULL, date_from DATETIME, date_to DATETIME, moves INTEGER, duration INTEGER);\n"
          "BEGIN;\n"
          "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1 - 1)\n"
          "INSERT INTO TAVLEKLOG(date_from, date_to, moves, duration)\n"
          "SELECT strftime('%Y-%m-%d %H:%M:%f', '2024-03-04 08:00:00', '+' || (i * 60) || "
          "' seconds'), strftime('%Y-%m-%d %H:%M:%f', '2024-03-04 08:00:00', '+' || "
          "(i * 60 + 30) || ' seconds'), i + 1, 30 FROM n;\n"
          "COMMIT;\n")
          .arg(aCount)
          .toUtf8();
  QElapsedTimer timer;
  timer.start();
  if (!benchlog::Shell(dir.filePath(QStringLiteral("FenwoPaint.db")), sql))
    return -1;
  return timer.nsecsElapsed() / 1e6;
}

void Print(const char *aWhat, const benchlog::TSeries &aSeries) {
  std::printf("  %-52s %8.0f ms  (%.0f .. %.0f)\n", aWhat, aSeries.Median(), aSeries.Min(),
              aSeries.Max());
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 200'000;
  const int givenRuns = qEnvironmentVariableIntValue("FENWO_BENCH_RUNS");
  const int rounds = givenRuns > 0 ? givenRuns : 3;
  const QString loadBefore = benchlog::LoadAverage();

  TSumArr records;
  records.reserve(count);
  const QDateTime first(QDate(2024, 3, 4), QTime(8, 0));
  for (int i = 0; i < count; ++i)
    records.append({first.addSecs(i * 60LL), first.addSecs(i * 60LL + 30), i + 1, 30, 0});

  benchlog::TSeries add, read, store, shell;
  TRound last;
  for (int r = 0; r < rounds; ++r) {
    last = StoreOnce(records);
    const double shellMs = ShellStoreMs(count);
    if (!last.Ok || shellMs < 0) {
      std::fprintf(stderr, "a round failed (%s)\n", last.Ok ? "the sqlite3 shell" : "the journal");
      return 1;
    }
    add.Values.push_back(last.AddMs);
    read.Values.push_back(last.ReadMs);
    store.Values.push_back(last.StoreMs);
    shell.Values.push_back(shellMs);
  }

  std::printf("runs: %d; %d rounds, in turn; median (min .. max)\n", count, rounds);
  Print("journal: add", add);
  Print("journal: read back", read);
  Print("store with books, journal let go per transaction", store);
  Print("the sqlite3 shell storing as many in one transaction", shell);
  const benchlog::TSeries ratio = benchlog::RatioByRun(store, shell);
  std::printf("  store / shell, round by round: %.2fx (%.2f .. %.2f); %.0f runs/s stored\n",
              ratio.Median(), ratio.Min(), ratio.Max(), count / (store.Median() / 1000.0));
  std::printf("  last round: %d transactions, longest between two commits %lld ms, stored %lld\n",
              last.Transactions, static_cast<long long>(last.LongestGapMs),
              static_cast<long long>(last.Stored));
  std::printf("machine load (1, 5, 15 min): before %s, after %s\n", qPrintable(loadBefore),
              qPrintable(benchlog::LoadAverage()));
  return 0;
}
