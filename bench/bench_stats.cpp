// SPDX-License-Identifier: GPL-3.0-or-later
// The Statistics window over a year of 100,000 runs in the log (a real SQLite file in a
// temporary folder; run with QT_QPA_PLATFORM=offscreen, or under an X server): the time
// from the command to the chart painted, split into reading the log, summing the days,
// and making and painting the window; then the time to switch to "Last 30 days" and
// back.
//
// Then every run of a log of 1,000,000 (one every five minutes for nine and a half
// years, made by the sqlite3 shell; FENWO_BENCH_STATS_ROWS gives another number): the
// Statistics over the Summary's dates spanning all of it, command to chart painted,
// beside the sqlite3 shell's own sum per day of the same rows, interleaved
// (FENWO_BENCH_RUNS rounds, 5 by default).

#include "BenchLog.h"
#include "Clock.h"
#include "DBMod.h"
#include "DayStats.h"
#include "Prompt.h"
#include "Statistics.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDialog>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>
#include <memory>

namespace {

constexpr int kRecords = 100'000;

TSumArr YearOfRuns(const QDate &aToday) {
  QRandomGenerator random(20240305);
  const QDateTime base(aToday.addDays(-364), QTime(0, 0));
  TSumArr list;
  list.reserve(kRecords);
  for (int i = 0; i < kRecords; ++i) {
    const QDateTime start = base.addSecs(random.bounded(364 * 86400));
    const int duration = random.bounded(1, 4 * 3600);
    list.append({start, start.addSecs(duration), random.bounded(1, 3000), duration, 0});
  }
  return list;
}

// The Statistics over every run of a log the shell made, beside the shell's sum per day.
void BenchAllRows(IPrompt &aPrompt) {
  const int given = qEnvironmentVariableIntValue("FENWO_BENCH_STATS_ROWS");
  const int rows = given > 0 ? given : 1'000'000;
  const int givenRuns = qEnvironmentVariableIntValue("FENWO_BENCH_RUNS");
  const int runs = givenRuns > 0 ? givenRuns : 5;
  QTemporaryDir home;
  qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
  QDir().mkpath(home.path() + QStringLiteral("/FenwoPaint"));
  const QString file = home.path() + QStringLiteral("/FenwoPaint/FenwoPaint.db");
  if (!benchlog::MakeLog(file, rows)) {
    std::printf("the sqlite3 shell could not make a log of %d rows\n", rows);
    return;
  }
  {
    TDatMod mod(QStringLiteral("FenwoPaint.db"));
    mod.TavlekDB_Ready(true); // adds the index, once
  }
  const QDate today = QDate::currentDate();
  const QDate from = QDateTime::currentDateTime().addSecs(-qint64(rows) * 300 - 86400).date();
  const QString shellSql =
      QStringLiteral("SELECT substr(date_from, 1, 10), SUM(duration), SUM(moves) FROM TAVLEKLOG "
                     "WHERE date_from >= '%1' AND date_from < '%2' GROUP BY 1")
          .arg(from.toString(Qt::ISODate), today.addDays(1).toString(Qt::ISODate));
  benchlog::TSeries shell, window;
  qsizetype days = 0;
  for (int r = 0; r < runs + 1; ++r) { // the first round warms the file cache, not counted
    const double shellMs = benchlog::ShellMs(file, shellSql);
    TLogStatsSource source({});
    TStatsWindowArgs args;
    args.Source = &source;
    args.Prompt = &aPrompt;
    args.Today = today;
    args.SummaryFrom = from;
    args.SummaryTo = today;
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<QDialog> shown(MakeStatsWindow(args, nullptr));
    shown->show();
    shown->repaint();
    for (QWidget *w : shown->findChildren<QWidget *>())
      if (w->isVisible())
        w->repaint();
    QApplication::processEvents();
    const double windowMs = timer.nsecsElapsed() / 1e6;
    {
      TDayStats whole;
      QVector<TWallRun> spanning;
      TDatMod mod(QStringLiteral("FenwoPaint.db"));
      if (r == 0 && mod.TavlekDB_Ready(false) &&
          mod.Load_DayRuns(from, today, whole, spanning))
        days = AggregateWallRuns(spanning, from, today, whole).size();
    }
    if (r == 0)
      continue;
    shell.Values.push_back(shellMs);
    window.Values.push_back(windowMs);
  }
  std::printf("\nevery run of a log of %d (%lld days drawn, %s to %s); ms, median (min .. max) "
              "of %d interleaved rounds; load average %s\n",
              rows, static_cast<long long>(days), qPrintable(from.toString(Qt::ISODate)),
              qPrintable(today.toString(Qt::ISODate)), runs,
              qPrintable(benchlog::LoadAverage()));
  benchlog::PrintSeries("sqlite3 shell: its own sum per day", shell);
  benchlog::PrintSeries("Statistics: command to chart painted", window, &shell);
}

double Ms(QElapsedTimer &aTimer) {
  const double ms = aTimer.nsecsElapsed() / 1e6;
  aTimer.restart();
  return ms;
}

} // namespace

int main(int argc, char **argv) {
  QTemporaryDir home;
  qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
  QApplication app(argc, argv);
  const QDate today = QDate::currentDate();
  {
    TSumArr runs = YearOfRuns(today);
    if (!StoreRecordsInLog(QStringLiteral("FenwoPaint.db"), runs) || !runs.isEmpty()) {
      std::fprintf(stderr, "the log could not be filled\n");
      return 1;
    }
  }
  QtPrompt prompt; // asked nothing here
  // The whole year the runs span, whatever the date: "This year" on 2 January would
  // draw two days of it.
  const QDate from = today.addDays(-364);

  QElapsedTimer all;
  QElapsedTimer step;
  all.start();
  step.start();
  // The parts of the window's question, timed one by one (the year of runs).
  TDayStats wholeDays;
  QVector<TWallRun> read;
  {
    TDatMod mod(QStringLiteral("FenwoPaint.db"));
    mod.TavlekDB_Ready(false);
    mod.Load_DayRuns(from, today, wholeDays, read);
  }
  const double readMs = Ms(step);
  const TDayStats days = AggregateWallRuns(read, from, today, wholeDays);
  const double sumMs = Ms(step);

  // The whole of it as the window does it: a year of days for the chart.
  TLogStatsSource source({});
  TStatsWindowArgs args;
  args.Source = &source;
  args.Prompt = &prompt;
  args.Today = today;
  args.SummaryFrom = from; // offered first: the year of runs
  args.SummaryTo = today;
  step.restart();
  all.restart();
  std::unique_ptr<QDialog> window(MakeStatsWindow(args, nullptr));
  window->show();
  window->repaint();
  for (QWidget *w : window->findChildren<QWidget *>())
    if (w->isVisible())
      w->repaint();
  QApplication::processEvents();
  const double windowMs = Ms(step);
  const double shownMs = all.nsecsElapsed() / 1e6;

  auto *period = window->findChild<QComboBox *>(QStringLiteral("cbPeriod"));
  step.restart();
  period->setCurrentIndex(2); // last 30 days
  QApplication::processEvents();
  const double thirtyMs = Ms(step);
  period->setCurrentIndex(0);
  QApplication::processEvents();
  const double backMs = Ms(step);

  // The same year as unsaved records (none of them in the log), summed in memory.
  const TSumArr unsaved = YearOfRuns(today);
  step.restart();
  const TDayStats unsavedDays = AggregateDays(unsaved, from, today);
  const double unsavedMs = Ms(step);

  qint64 seconds = 0;
  for (const TDayStat &d : days)
    seconds += d.Seconds;
  std::printf("runs in the log: %d over a year; summed by the log into %lld days, %lld runs "
              "across midnight read one by one; days drawn: %lld\n",
              kRecords, static_cast<long long>(wholeDays.size()),
              static_cast<long long>(read.size()), static_cast<long long>(days.size()));
  std::printf("  %-46s %8.1f ms\n", "read the year from the log", readMs);
  std::printf("  %-46s %8.1f ms\n", "sum them per day", sumMs);
  std::printf("  %-46s %8.1f ms\n", "window made, read, summed, chart painted", windowMs);
  std::printf("  %-46s %8.1f ms\n", "command to chart shown", shownMs);
  std::printf("  %-46s %8.1f ms\n", "switch to the last 30 days", thirtyMs);
  std::printf("  %-46s %8.1f ms\n", "switch back to the year", backMs);
  std::printf("  %-46s %8.1f ms\n", "the year as 100,000 unsaved records, summed", unsavedMs);
  qint64 unsavedSeconds = 0;
  for (const TDayStat &d : unsavedDays)
    unsavedSeconds += d.Seconds;
  std::printf("active hours in the days drawn: %.1f (from the log), %.1f (unsaved)\n",
              seconds / 3600.0, unsavedSeconds / 3600.0);
  window.reset();
  BenchAllRows(prompt);
  return 0;
}
