// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Times of day as the user types and reads them: "hh:mm".

#include <QString>
#include <QTime>

// Two-digit hour and minute, seconds ignored ("%.2d:%.2d").
QString HourMinuteText(const QTime &aTime);

// Splits "h:m" at its first colon into two whole numbers; an entry without a colon has
// an empty hour text and is refused, and so are blanks around the digits.
bool SplitHourMinute(const QString &aEntry, int &aHour, int &aMinute);
