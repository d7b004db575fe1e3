// SPDX-License-Identifier: GPL-3.0-or-later
#include "LogDates.h"

#include "DBMod.h"
#include "StructUnit.h"

qint64 TLogDateCache::StartOf(const QDate &aDay) {
  auto found = fStarts.constFind(aDay.toJulianDay());
  if (found == fStarts.constEnd()) {
    const QDateTime start = aDay.startOfDay();
    found = fStarts.insert(aDay.toJulianDay(),
                           start.time() == QTime(0, 0) ? start.toMSecsSinceEpoch() : kNoMidnight);
  }
  return *found;
}

int TLogDateCache::OffsetOf(const QDate &aDay) {
  const qint64 key = aDay.toJulianDay();
  if (key == fLastDay)
    return fLastOffset;
  auto found = fOffsets.constFind(key);
  if (found == fOffsets.constEnd()) {
    // Consecutive days share their midnight. A day that begins and ends at midnight,
    // 24 hours apart, has no change of the clocks in it.
    const qint64 start = StartOf(aDay);
    const qint64 next = StartOf(aDay.addDays(1));
    int offset = kIrregular;
    if (start != kNoMidnight && next != kNoMidnight && next - start == qint64(86'400'000)) {
      // The wall clock's midnight counted from the epoch's midnight, minus the moment.
      const qint64 wall = (key - QDate(1970, 1, 1).toJulianDay()) * qint64(86'400'000);
      offset = static_cast<int>((wall - start) / 1000);
    }
    found = fOffsets.insert(key, offset);
  }
  fLastDay = key;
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

// The two forms this program writes, "yyyy-MM-dd" and "yyyy-MM-dd hh:mm:ss.zzz", read
// straight from their bytes; false for anything else.
bool WrittenForm(const QByteArray &aText, TWallTime &aTime) {
  const char *p = aText.constData();
  const qsizetype size = aText.size();
  const auto digits = [p](int aAt, int aCount, int &aValue) {
    aValue = 0;
    for (int i = aAt; i < aAt + aCount; ++i) {
      if (p[i] < '0' || p[i] > '9')
        return false;
      aValue = aValue * 10 + (p[i] - '0');
    }
    return true;
  };
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
  if (!((size == 10 || size == 23) && digits(0, 4, year) && p[4] == '-' && digits(5, 2, month) &&
        p[7] == '-' && digits(8, 2, day) &&
        (size == 10 || (p[10] == ' ' && digits(11, 2, hour) && p[13] == ':' &&
                        digits(14, 2, minute) && p[16] == ':' && digits(17, 2, second) &&
                        p[19] == '.' && digits(20, 3, ms)))))
    return false;
  const QDate date(year, month, day);
  if (!date.isValid() || hour >= 24 || minute >= 60 || second >= 60)
    return false;
  aTime = {date, ((hour * 60 + minute) * 60 + second) * 1000 + ms};
  return true;
}

} // namespace

bool TLogDateCache::FromUtf8(const QByteArray &aText, QDateTime &aValue) {
  TWallTime wall;
  if (WrittenForm(aText, wall))
    return FromWallChecked(wall, aValue);
  // Other forms another program may have written, read as text.
  return FromText(QString::fromUtf8(aText), aValue);
}

const QDateTime &TLogDateCache::Zero() {
  if (!fZero.isValid())
    fZero = DaysToDateTime(0);
  return fZero;
}
