// SPDX-License-Identifier: GPL-3.0-or-later
#include "TimeEntry.h"

// Writes a time of day as text and splits typed text into an hour and a minute. SplitHourMinute
// checks no ranges: "25:99" succeeds with 25 and 99.
QString HourMinuteText(const QTime &aTime) {
  return QString::asprintf("%.2d:%.2d", aTime.hour(), aTime.minute());
}

bool SplitHourMinute(const QString &aEntry, int &aHour, int &aMinute) {
  const qsizetype colon = aEntry.indexOf(QLatin1Char(':'));
  if (colon < 0)
    return false;
  bool okHour = false;
  bool okMinute = false;
  const QString hourText = aEntry.left(colon);
  const QString minuteText = aEntry.mid(colon + 1);
  // Whole numbers only: toInt would also take blanks around the digits.
  if (hourText != hourText.trimmed() || minuteText != minuteText.trimmed())
    return false;
  // A failed toInt writes 0, so the outputs mean something only when the result is true.
  aHour = hourText.toInt(&okHour);
  aMinute = minuteText.toInt(&okMinute);
  return okHour && okMinute;
}
