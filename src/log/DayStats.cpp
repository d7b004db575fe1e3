#include "DayStats.h"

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

TDayStats AggregateDays(const TSumArr &aRecords, const QDate &aFrom, const QDate &aTo) {
  TDayStats days;
  if (!aFrom.isValid() || !aTo.isValid() || aTo < aFrom)
    return days;
  const qint64 count = aFrom.daysTo(aTo) + 1;
  days.resize(count);
  // Where each day starts on the clock, and where the last one ends.
  std::vector<qint64> bounds(static_cast<std::size_t>(count) + 1);
  for (qint64 i = 0; i <= count; ++i) {
    const QDate day = aFrom.addDays(i);
    bounds[i] = day.startOfDay().toMSecsSinceEpoch();
    if (i < count)
      days[i].Day = day;
  }
  const qint64 periodStart = bounds.front();
  const qint64 periodEnd = bounds.back();
  // The day a moment falls on, as an index into days (-1 before, count after).
  const auto dayOf = [&](qint64 aMs) -> qint64 {
    if (aMs < periodStart)
      return -1;
    if (aMs >= periodEnd)
      return count;
    return (std::upper_bound(bounds.begin(), bounds.end(), aMs) - bounds.begin()) - 1;
  };

  std::vector<qint64> weights;
  std::vector<qint64> where;
  for (const TSumElem &record : aRecords) {
    if (!record.Start_time.isValid())
      continue;
    const qint64 start = record.Start_time.toMSecsSinceEpoch();
    const qint64 end = record.End_time.isValid() ? record.End_time.toMSecsSinceEpoch() : start;
    if (end <= start) {
      // No time to split: it counts on the day it started.
      const qint64 d = dayOf(start);
      if (d >= 0 && d < count) {
        days[d].Seconds += std::max<qint32>(record.Duration, 0);
        days[d].Moves += std::max<qint32>(record.MoveCount, 0);
      }
      continue;
    }
    if (end <= periodStart || start >= periodEnd)
      continue;
    const qint64 first = dayOf(start);
    const qint64 last = dayOf(end - 1);
    if (first == last) {
      days[first].Seconds += std::max<qint32>(record.Duration, 0);
      days[first].Moves += std::max<qint32>(record.MoveCount, 0);
      continue;
    }
    // The days inside the period it touches, and one weight for all of it outside.
    weights.clear();
    where.clear();
    qint64 inside = 0;
    for (qint64 d = std::max<qint64>(first, 0); d <= std::min(last, count - 1); ++d) {
      const qint64 part = std::min(end, bounds[d + 1]) - std::max(start, bounds[d]);
      weights.push_back(part);
      where.push_back(d);
      inside += part;
    }
    weights.push_back((end - start) - inside);
    const std::vector<qint64> seconds = ShareOut(std::max<qint32>(record.Duration, 0), weights);
    const std::vector<qint64> moves = ShareOut(std::max<qint32>(record.MoveCount, 0), weights);
    for (std::size_t k = 0; k < where.size(); ++k) {
      days[where[k]].Seconds += seconds[k];
      days[where[k]].Moves += moves[k];
    }
  }
  return days;
}
