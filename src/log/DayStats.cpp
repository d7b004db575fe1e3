// SPDX-License-Identifier: GPL-3.0-or-later
#include "DayStats.h"

#include <QDateTime>

#include <algorithm>
#include <vector>

namespace {

// Shares aTotal out in proportion to aWeights, each share whole, the shares adding up to
// aTotal exactly: the rounded-down shares first, then one more each to the largest
// remainders.
std::vector<qint64> ShareOut(qint64 aTotal, const std::vector<qint64> &aWeights) {
  std::vector<qint64> shares(aWeights.size(), 0);
  qint64 weightSum = 0;
  for (const qint64 w : aWeights)
    weightSum += w;
  if (weightSum <= 0 || aTotal == 0)
    return shares;
  std::vector<std::pair<long double, std::size_t>> remainders;
  qint64 given = 0;
  for (std::size_t i = 0; i < aWeights.size(); ++i) {
    const long double exact = static_cast<long double>(aTotal) * aWeights[i] / weightSum;
    shares[i] = static_cast<qint64>(exact);
    given += shares[i];
    remainders.emplace_back(exact - shares[i], i);
  }
  std::stable_sort(remainders.begin(), remainders.end(),
                   [](const auto &a, const auto &b) { return a.first > b.first; });
  for (std::size_t k = 0; given < aTotal && k < remainders.size(); ++k, ++given)
    ++shares[remainders[k].second];
  return shares;
}

} // namespace

namespace {

// Real moments (milliseconds since the epoch) of wall-clock times. The midnights of the
// period and the days around it are looked up once; a time on a day of normal length is
// its midnight plus its milliseconds. A day on which the clocks change, or one far from
// the period, is asked of the time zone itself.
class TRealTime {
public:
  TRealTime(const QDate &aFirst, qint64 aCount) : fFirst(aFirst.addDays(-1)) {
    fMidnights.resize(static_cast<std::size_t>(aCount) + 3);
    for (std::size_t i = 0; i < fMidnights.size(); ++i)
      fMidnights[i] = fFirst.addDays(static_cast<qint64>(i)).startOfDay().toMSecsSinceEpoch();
  }
  // The midnight that starts day aIndex of the period (0 = its first day; the one after
  // its last day too).
  qint64 Midnight(qint64 aIndex) const { return fMidnights[static_cast<std::size_t>(aIndex + 1)]; }

  qint64 Of(const TWallTime &aTime) const {
    const qint64 i = fFirst.daysTo(aTime.Day);
    if (i >= 0 && i + 1 < static_cast<qint64>(fMidnights.size()) &&
        fMidnights[i + 1] - fMidnights[i] == kDayMs)
      return fMidnights[i] + aTime.Ms;
    return QDateTime(aTime.Day, QTime::fromMSecsSinceStartOfDay(aTime.Ms)).toMSecsSinceEpoch();
  }

private:
  static constexpr qint64 kDayMs = 24LL * 3600 * 1000;
  QDate fFirst;
  std::vector<qint64> fMidnights;
};

TWallTime WallOf(const QDateTime &aValue) {
  const QDateTime local = aValue.toLocalTime();
  return {local.date(), local.time().msecsSinceStartOfDay()};
}

} // namespace

TDayStats AggregateDays(const TSumArr &aRecords, const QDate &aFrom, const QDate &aTo) {
  QVector<TWallRun> runs;
  runs.reserve(aRecords.size());
  for (const TSumElem &record : aRecords) {
    if (!record.Start_time.isValid())
      continue;
    const TWallTime start = WallOf(record.Start_time);
    runs.append({start, record.End_time.isValid() ? WallOf(record.End_time) : start,
                 record.MoveCount, record.Duration});
  }
  return AggregateWallRuns(runs, aFrom, aTo);
}

TDayStats AggregateWallRuns(const QVector<TWallRun> &aRuns, const QDate &aFrom, const QDate &aTo,
                            const TDayStats &aWholeDays) {
  TDayStats days;
  if (!aFrom.isValid() || !aTo.isValid() || aTo < aFrom)
    return days;
  const qint64 count = aFrom.daysTo(aTo) + 1;
  days.resize(count);
  for (qint64 i = 0; i < count; ++i)
    days[i].Day = aFrom.addDays(i);
  for (const TDayStat &whole : aWholeDays) {
    const qint64 d = aFrom.daysTo(whole.Day);
    if (whole.Day.isValid() && d >= 0 && d < count) {
      days[d].Seconds += whole.Seconds;
      days[d].Moves += whole.Moves;
    }
  }
  const TRealTime real(aFrom, count);
  const qint64 periodStart = real.Midnight(0);
  const qint64 periodEnd = real.Midnight(count);
  // The day of the period a wall-clock day is, -1 before it, count after it.
  const auto indexOf = [&](const QDate &aDay) {
    return std::clamp<qint64>(aFrom.daysTo(aDay), -1, count);
  };

  std::vector<qint64> weights;
  std::vector<qint64> where;
  for (const TWallRun &run : aRuns) {
    if (!run.Start.Day.isValid())
      continue;
    const qint32 seconds = std::max<qint32>(run.Duration, 0);
    const qint32 moves = std::max<qint32>(run.Moves, 0);
    const qint64 first = indexOf(run.Start.Day);
    const bool endValid = run.End.Day.isValid();
    // A run that ends on the day it began (or not after its start) counts on that day.
    if (!endValid || run.End.Day <= run.Start.Day ||
        (run.End.Day == run.Start.Day.addDays(1) && run.End.Ms == 0)) {
      if (first >= 0 && first < count) {
        days[first].Seconds += seconds;
        days[first].Moves += moves;
      }
      continue;
    }
    const qint64 start = real.Of(run.Start);
    const qint64 end = real.Of(run.End);
    if (end <= start || end <= periodStart || start >= periodEnd) {
      if (end <= start && first >= 0 && first < count) {
        days[first].Seconds += seconds;
        days[first].Moves += moves;
      }
      continue;
    }
    // The days inside the period it touches, and one weight for all of it outside.
    weights.clear();
    where.clear();
    qint64 inside = 0;
    const qint64 last = indexOf(run.End.Ms == 0 ? run.End.Day.addDays(-1) : run.End.Day);
    for (qint64 d = std::max<qint64>(first, 0); d <= std::min(last, count - 1); ++d) {
      const qint64 part = std::min(end, real.Midnight(d + 1)) - std::max(start, real.Midnight(d));
      if (part <= 0)
        continue;
      weights.push_back(part);
      where.push_back(d);
      inside += part;
    }
    weights.push_back((end - start) - inside);
    const std::vector<qint64> secondShares = ShareOut(seconds, weights);
    const std::vector<qint64> moveShares = ShareOut(moves, weights);
    for (std::size_t k = 0; k < where.size(); ++k) {
      days[where[k]].Seconds += secondShares[k];
      days[where[k]].Moves += moveShares[k];
    }
  }
  return days;
}
