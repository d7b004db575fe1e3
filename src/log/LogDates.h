// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Stored date texts of the log as date-times, for many rows at once.
//
// A local date-time asks the system's time zone at every construction, and glibc looks
// at the zone file again each time (a stat of /etc/localtime when TZ is unset): a load
// of a million rows spent seconds there. Here the zone is asked once per distinct day:
// on a day without a change of the clocks every time has that day's offset, and the
// date-time is made with it (the same moment, the same wall-clock date and time). Days
// on which the clocks change are made as local date-times, as before.

#include "DayStats.h"

#include <QDateTime>
#include <QHash>
#include <limits>

class TLogDateCache {
public:
  // The date-time of a wall-clock time of the local zone.
  QDateTime FromWall(const TWallTime &aTime);
  // The date-time a stored text stands for; false when the text cannot be read
  // (as LogDateTimeFromText).
  bool FromText(const QString &aText, QDateTime &aValue);
  // The same from the text's UTF-8 bytes, as a load takes them from the database.
  bool FromUtf8(const QByteArray &aText, QDateTime &aValue);
  bool FromUtf8(const char *aText, qsizetype aSize, QDateTime &aValue);
  // The zero date-time (1899-12-30 00:00), made once.
  const QDateTime &Zero();

private:
  static constexpr int kIrregular = std::numeric_limits<int>::min();
  int OffsetOf(const QDate &aDay);
  int OffsetOfDay(qint64 aJulianDay);
  static constexpr qint64 kEpochJulianDay = 2'440'588; // 1970-01-01
  bool FromWallChecked(const TWallTime &aTime, QDateTime &aValue);
  // The moment (ms since the epoch) the day begins, or kNoMidnight when its clock
  // skips midnight.
  qint64 StartOf(const QDate &aDay);
  static constexpr qint64 kNoMidnight = std::numeric_limits<qint64>::min();

  QHash<qint64, int> fOffsets; // Julian day -> seconds ahead of UTC, or kIrregular
  QHash<qint64, qint64> fStarts; // Julian day -> StartOf
  qint64 fLastDay = std::numeric_limits<qint64>::min();
  int fLastOffset = kIrregular;
  QDateTime fZero;
  // The day of the last written form read: its text and its days since 1970-01-01.
  char fLastDayText[10] = {};
  qint64 fLastDayDays = 0;
  bool fLastDayKnown = false;
};
