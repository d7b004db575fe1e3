// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Run records summed per local calendar day, for the Statistics window. A run that
// crosses midnight is split between its days by the time it spent in each; its moves
// and its seconds are shared out in the same proportion, so that every day holds whole
// numbers and the days of a run add up to the run exactly. Days follow the local clock:
// a day on which the clocks change is 23 or 25 hours long.
//
// Plain data and inline sums only below the aggregation itself: the Statistics window
// uses them without linking this library.

#include "StructUnit.h"

#include <QDate>
#include <QVector>

struct TDayStat {
  QDate Day;
  qint64 Seconds = 0; // active time
  qint64 Moves = 0;
  friend bool operator==(const TDayStat &, const TDayStat &) = default;
};
using TDayStats = QVector<TDayStat>;

// A moment as the local clock on the wall shows it: the day and the milliseconds since
// its midnight. Runs are summed from these, so that a year of runs costs no time-zone
// lookup per run (only runs that cross midnight need the clock's real length of a day).
struct TWallTime {
  QDate Day;
  qint32 Ms = 0;
};
struct TWallRun {
  TWallTime Start;
  TWallTime End;
  qint32 Moves = 0;
  qint32 Duration = 0;
};

// One entry per day from aFrom to aTo (both included; none when aTo is before aFrom),
// each with the share of aRecords that fell on it. What fell outside is left out.
TDayStats AggregateDays(const TSumArr &aRecords, const QDate &aFrom, const QDate &aTo);
// The same from wall-clock runs, plus aWholeDays: sums of runs that began and ended on
// one day, already added up per day (days outside the period are left out).
TDayStats AggregateWallRuns(const QVector<TWallRun> &aRuns, const QDate &aFrom, const QDate &aTo,
                            const TDayStats &aWholeDays = {});

struct TStatsTotals {
  qint64 Seconds = 0;
  qint64 Moves = 0;
  int ActiveDays = 0; // days with any active time or any move
  int Days = 0;
  // Per active day, rounded to the nearest whole; 0 without active days.
  qint64 AverageSeconds = 0;
  qint64 AverageMoves = 0;
};

inline TStatsTotals SumDays(const TDayStats &aDays) {
  TStatsTotals totals;
  totals.Days = static_cast<int>(aDays.size());
  for (const TDayStat &day : aDays) {
    totals.Seconds += day.Seconds;
    totals.Moves += day.Moves;
    if (day.Seconds > 0 || day.Moves > 0)
      ++totals.ActiveDays;
  }
  if (totals.ActiveDays > 0) {
    totals.AverageSeconds = (totals.Seconds + totals.ActiveDays / 2) / totals.ActiveDays;
    totals.AverageMoves = (totals.Moves + totals.ActiveDays / 2) / totals.ActiveDays;
  }
  return totals;
}
