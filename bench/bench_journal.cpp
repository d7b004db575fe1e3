// SPDX-License-Identifier: GPL-3.0-or-later
// The pending journal's cost on the main thread: a tick of the run in progress (one
// row brought up to date, no sync), a run that ends (written through to the disk), and
// opening the journal at the first run. A real SQLite file in a temporary folder (on
// the disk the temporary folder is on: run it with TMPDIR pointing at the home disk to
// see that disk's sync). Beside the ticks, in turn with them, the yardstick: the same
// update of one row through Qt's SQLite driver on a bare file with the same settings
// (WAL, exclusive locking, synchronous=NORMAL), prepared once.

#include "BenchLog.h"
#include "Journal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double Median(std::vector<double> aValues) {
  std::sort(aValues.begin(), aValues.end());
  return aValues[aValues.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  TPendingJournal journal(dir.filePath(QStringLiteral("pending-bench.db")));
  QElapsedTimer timer;
  timer.start();
  if (!journal.Open()) {
    std::fprintf(stderr, "%s\n", qPrintable(journal.Error()));
    return 1;
  }
  const double openMs = timer.nsecsElapsed() / 1e6;

  TSumElem run{QDateTime::currentDateTime(), QDateTime::currentDateTime(), 0, 0, 0};
  timer.restart();
  journal.SetCurrent(run);
  const double firstRowMs = timer.nsecsElapsed() / 1e6;

  // The yardstick's file: one row of the same columns.
  QSqlDatabase bare = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare"));
  bare.setDatabaseName(dir.filePath(QStringLiteral("bare.db")));
  if (!bare.open()) {
    std::fprintf(stderr, "the yardstick's file cannot be opened\n");
    return 1;
  }
  QSqlQuery update(bare);
  for (const char *sql :
       {"PRAGMA locking_mode=EXCLUSIVE", "PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL",
        "CREATE TABLE pending (key INTEGER PRIMARY KEY, running INTEGER, start_ms INTEGER, "
        "end_ms INTEGER, moves INTEGER, duration INTEGER)",
        "INSERT INTO pending VALUES (1, 1, 0, 0, 0, 0)"})
    if (!update.exec(QString::fromLatin1(sql))) {
      std::fprintf(stderr, "the yardstick's file: %s\n", sql);
      return 1;
    }
  update.prepare(QStringLiteral(
      "UPDATE pending SET start_ms = ?, end_ms = ?, moves = ?, duration = ? WHERE key = 1"));

  constexpr int kTicks = 3000;
  std::vector<double> ticks, bareTicks;
  ticks.reserve(kTicks);
  bareTicks.reserve(kTicks);
  for (int i = 0; i < kTicks; ++i) {
    run.End_time = run.End_time.addSecs(1);
    run.Duration = i + 1;
    run.MoveCount = i + 1;
    timer.restart();
    journal.SetCurrent(run);
    ticks.push_back(timer.nsecsElapsed() / 1e3);
    timer.restart();
    update.addBindValue(run.Start_time.toMSecsSinceEpoch());
    update.addBindValue(run.End_time.toMSecsSinceEpoch());
    update.addBindValue(run.MoveCount);
    update.addBindValue(run.Duration);
    if (!update.exec()) {
      std::fprintf(stderr, "the yardstick's update failed\n");
      return 1;
    }
    bareTicks.push_back(timer.nsecsElapsed() / 1e3);
  }

  constexpr int kRuns = 100;
  std::vector<double> ends;
  for (int i = 0; i < kRuns; ++i) {
    timer.restart();
    journal.CloseCurrent(run);
    ends.push_back(timer.nsecsElapsed() / 1e6);
    journal.SetCurrent(run);
  }

  std::printf("journal: WAL, exclusive locking; ticks synchronous=NORMAL, ended runs FULL\n");
  std::printf("  %-40s %9.2f ms\n", "open (plugin, file, table)", openMs);
  std::printf("  %-40s %9.2f ms\n", "a run's first row (synced)", firstRowMs);
  std::printf("  %-40s %9.1f us (median of %d), worst %.1f us\n", "a tick", Median(ticks), kTicks,
              *std::max_element(ticks.begin(), ticks.end()));
  std::printf("  %-40s %9.1f us (median of %d, in turn with the ticks), worst %.1f us; "
              "a tick is %.2fx it\n",
              "the same update on a bare file", Median(bareTicks), kTicks,
              *std::max_element(bareTicks.begin(), bareTicks.end()),
              Median(ticks) / Median(bareTicks));
  std::printf("  %-40s %9.2f ms (median of %d), worst %.2f ms\n", "a run that ends (synced)",
              Median(ends), kRuns, *std::max_element(ends.begin(), ends.end()));
  std::printf("machine load (1, 5, 15 min): %s\n", qPrintable(benchlog::LoadAverage()));
  return 0;
}
