// SPDX-License-Identifier: GPL-3.0-or-later
#include "LogDates.h"

#include "DBMod.h"
#include "StructUnit.h"

#include <cstring>

qint64 TLogDateCache::StartOf(const QDate &aDay) {
  auto found = fStarts.constFind(aDay.toJulianDay());
  if (found == fStarts.constEnd()) {
    const QDateTime start = aDay.startOfDay();
    found = fStarts.insert(aDay.toJulianDay(),
                           start.time() == QTime(0, 0) ? start.toMSecsSinceEpoch() : kNoMidnight);
  }
  return *found;
}

int TLogDateCache::OffsetOf(const QDate &aDay) { return OffsetOfDay(aDay.toJulianDay()); }

int TLogDateCache::OffsetOfDay(qint64 aJulianDay) {
  if (aJulianDay == fLastDay)
    return fLastOffset;
  auto found = fOffsets.constFind(aJulianDay);
  if (found == fOffsets.constEnd()) {
    // Consecutive days share their midnight. A day that begins and ends at midnight,
    // 24 hours apart, has no change of the clocks in it.
    const QDate day = QDate::fromJulianDay(aJulianDay);
    const qint64 start = StartOf(day);
    const qint64 next = StartOf(day.addDays(1));
    int offset = kIrregular;
    if (start != kNoMidnight && next != kNoMidnight && next - start == qint64(86'400'000)) {
      // The wall clock's midnight counted from the epoch's midnight, minus the moment.
      const qint64 wall = (aJulianDay - kEpochJulianDay) * qint64(86'400'000);
      offset = static_cast<int>((wall - start) / 1000);
    }
    found = fOffsets.insert(aJulianDay, offset);
  }
  fLastDay = aJulianDay;
  fLastOffset = *found;
  return fLastOffset;
}

QDateTime TLogDateCache::FromWall(const TWallTime &aTime) {
  const QTime time = QTime::fromMSecsSinceStartOfDay(aTime.Ms);
  const int offset = OffsetOf(aTime.Day);
  if (offset == kIrregular)
    return QDateTime(aTime.Day, time);
  return QDateTime(aTime.Day, time, Qt::OffsetFromUTC, offset);
}

bool TLogDateCache::FromWallChecked(const TWallTime &aTime, QDateTime &aValue) {
  const QDateTime value = FromWall(aTime);
  // A time that the local clock skips (the hour the clocks go forward) names no moment.
  if (!value.isValid())
    return false;
  aValue = value;
  return true;
}

bool TLogDateCache::FromText(const QString &aText, QDateTime &aValue) {
  TWallTime wall;
  return LogWallTimeFromText(aText, wall) && FromWallChecked(wall, aValue);
}

namespace {

// Days from 1970-01-01 to a day of the Gregorian calendar (a real day of a year 1 or
// later), by whole 400-year cycles.
constexpr qint64 DaysFromEpoch(int aYear, int aMonth, int aDay) {
  const int year = aYear - (aMonth <= 2 ? 1 : 0);
  const int cycle = year / 400; // year >= 0
  const int inCycle = year - cycle * 400;
  const int inYear = (153 * (aMonth > 2 ? aMonth - 3 : aMonth + 9) + 2) / 5 + aDay - 1;
  const int days = inCycle * 365 + inCycle / 4 - inCycle / 100 + inYear;
  return qint64(cycle) * 146'097 + days - 719'468;
}
static_assert(DaysFromEpoch(1970, 1, 1) == 0 && DaysFromEpoch(2000, 3, 1) == 11'017 &&
              DaysFromEpoch(1899, 12, 30) == -25'569 && DaysFromEpoch(1, 1, 1) == -719'162);

constexpr bool IsLeapYear(int aYear) {
  return (aYear % 4 == 0 && aYear % 100 != 0) || aYear % 400 == 0;
}

// Two decimal digits at aText; false when either is not one.
inline bool TwoDigits(const char *aText, int &aValue) {
  const unsigned tens = unsigned(aText[0] - '0'), ones = unsigned(aText[1] - '0');
  aValue = int(tens * 10 + ones);
  return tens < 10 && ones < 10;
}

// The day of the two forms this program writes, "yyyy-MM-dd" and "yyyy-MM-dd
// hh:mm:ss.zzz", read straight from their bytes as days since 1970-01-01; false for
// anything else.
bool WrittenDay(const char *aText, qint64 &aDays) {
  int century = 0, yy = 0, month = 0, day = 0;
  if (!(TwoDigits(aText, century) && TwoDigits(aText + 2, yy) && aText[4] == '-' &&
        TwoDigits(aText + 5, month) && aText[7] == '-' && TwoDigits(aText + 8, day)))
    return false;
  const int year = century * 100 + yy;
  static constexpr int kDaysIn[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || month < 1 || month > 12 || day < 1 ||
      day > kDaysIn[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0))
    return false;
  aDays = DaysFromEpoch(year, month, day);
  return true;
}

// The time of day of the longer form, " hh:mm:ss.zzz" after the day, in milliseconds.
bool WrittenTime(const char *aText, int &aMs) {
  int hour = 0, minute = 0, second = 0, msHigh = 0;
  const unsigned msLow = unsigned(aText[22] - '0');
  if (!(aText[10] == ' ' && TwoDigits(aText + 11, hour) && aText[13] == ':' &&
        TwoDigits(aText + 14, minute) && aText[16] == ':' && TwoDigits(aText + 17, second) &&
        aText[19] == '.' && TwoDigits(aText + 20, msHigh) && msLow < 10) ||
      hour >= 24 || minute >= 60 || second >= 60)
    return false;
  aMs = ((hour * 60 + minute) * 60 + second) * 1000 + msHigh * 10 + int(msLow);
  return true;
}

} // namespace

bool TLogDateCache::FromUtf8(const QByteArray &aText, QDateTime &aValue) {
  return FromUtf8(aText.constData(), aText.size(), aValue);
}

bool TLogDateCache::FromUtf8(const char *aText, qsizetype aSize, QDateTime &aValue) {
  qint64 days = 0;
  int ms = 0;
  const bool written = aSize == 10 || aSize == 23;
  // Rows come by their start, so most dates are of the day the one before was.
  const bool sameDay = written && fLastDayKnown && std::memcmp(aText, fLastDayText, 10) == 0;
  if (sameDay) {
    days = fLastDayDays;
  } else if (written && WrittenDay(aText, days)) {
    std::memcpy(fLastDayText, aText, 10);
    fLastDayDays = days;
    fLastDayKnown = true;
  } else {
    // Other forms another program may have written, read as text.
    return FromText(QString::fromUtf8(aText, aSize), aValue);
  }
  if (aSize == 23 && !WrittenTime(aText, ms))
    return FromText(QString::fromUtf8(aText, aSize), aValue);
  const qint64 julianDay = days + kEpochJulianDay;
  const int offset = OffsetOfDay(julianDay);
  if (offset == kIrregular)
    return FromWallChecked({QDate::fromJulianDay(julianDay), ms}, aValue);
  // The moment straight from the wall clock's milliseconds: the same date-time as one
  // made of the date and the time with that offset, without taking them apart again.
  aValue = QDateTime::fromMSecsSinceEpoch(days * 86'400'000 + ms - qint64(offset) * 1000,
                                          Qt::OffsetFromUTC, offset);
  return true;
}

const QDateTime &TLogDateCache::Zero() {
  if (!fZero.isValid())
    fZero = DaysToDateTime(0);
  return fZero;
}
