// SPDX-License-Identifier: GPL-3.0-or-later
#include "StructUnit.h"

#include "FileVersion.h"
#include "Version.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>
#include <cmath>
#include <cstdlib>

namespace {

// The palette role that stands for each system colour index.
QPalette::ColorRole RoleOfSystemColor(int aIndex) {
  switch (aIndex) {
  case 5: return QPalette::Base;              // window background
  case 7:                                     // menu text
  case 8: return QPalette::WindowText;        // window text
  case 13: return QPalette::Highlight;
  case 14: return QPalette::HighlightedText;
  case 16: return QPalette::Mid;              // button shadow
  case 17: return QPalette::PlaceholderText;  // grey text
  case 18: return QPalette::ButtonText;
  case 20: return QPalette::Light;            // button highlight
  case 21: return QPalette::Shadow;
  case 22: return QPalette::Midlight;
  case 23: return QPalette::ToolTipText;
  case 24: return QPalette::ToolTipBase;
  default: return QPalette::Button;           // button face and the rest
  }
}

} // namespace

TColor ColorToRGB(TColor aColor) {
  // System colours carry 0xFF in the high byte, which makes them negative as signed 32-bit values.
  // clWindow is 0xFF000005, so it fails this test and its low byte, 5, picks QPalette::Base below.
  if (aColor >= 0)
    return aColor;
  // The palette is read anew on each call, so a result that is kept does not follow a later
  // palette change.
  const QPalette palette = QGuiApplication::palette();
  return QColorToTColor(palette.color(QPalette::Active, RoleOfSystemColor(aColor & 0xFF)));
}

QColor TColorToQColor(TColor aColor) {
  const TColor c = ColorToRGB(aColor);
  // Red sits in the low byte, the reverse of the usual RRGGBB order: clBlue, 0xFF0000, gives red
  // 0, green 0, blue 255.
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

TColor QColorToTColor(const QColor &aColor) {
  // Alpha is dropped and the high byte stays zero, so the result is not negative and cannot be
  // taken for a system colour.
  return (aColor.red() & 0xFF) | ((aColor.green() & 0xFF) << 8) | ((aColor.blue() & 0xFF) << 16);
}

int RoundHalfEven(double aValue) {
  // The default floating-point rounding mode is to nearest, ties to even.
  return static_cast<int>(std::nearbyint(aValue));
}

namespace {
const QDate kDayZero(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;
} // namespace

double DateTimeToDays(const QDateTime &aValue) {
  // An invalid value gives the same 0.0 as midnight on day zero, so the number alone cannot tell
  // the two apart.
  if (!aValue.isValid())
    return 0.0;
  const QDateTime local = aValue.toLocalTime();
  // Whole days and time of day are taken apart because the sign belongs to the day only: 29
  // December 1899, 06:00, is day -1 with fraction 0.25 and becomes -1.25.
  const double days = static_cast<double>(kDayZero.daysTo(local.date()));
  const double fraction = local.time().msecsSinceStartOfDay() / kMsPerDay;
  // Before day zero the fraction still counts forward from midnight, as the format does.
  return days >= 0 ? days + fraction : days - fraction;
}

QDateTime DaysToDateTime(double aDays) {
  const double whole = std::trunc(aDays);
  // The fraction is made positive because it counts forward from midnight on either side of day
  // zero: -1.25 splits into day -1 and 0.25, which is 06:00 on 29 December 1899.
  const double fraction = std::fabs(aDays - whole);
  qint64 ms = std::llround(fraction * kMsPerDay);
  qint64 day = static_cast<qint64>(whole);
  // Rounding to milliseconds can reach a full 86400000, which is no valid time of day.
  if (ms >= static_cast<qint64>(kMsPerDay)) {
    ms -= static_cast<qint64>(kMsPerDay);
    day += aDays >= 0 ? 1 : -1;
  }
  return QDateTime(kDayZero.addDays(day), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

std::int32_t WholeSecondsBetween(const QDateTime &aFrom, const QDateTime &aTo) {
  // The order of the two moments does not matter: 1999 ms either way gives 1 second.
  const qint64 ms = std::llabs(aFrom.msecsTo(aTo));
  return static_cast<std::int32_t>(ms / 1000);
}

QString SecToTimeStr(std::int32_t aSeconds) {
  if (aSeconds <= 0)
    return QStringLiteral("00:00:00");
  // Hours do not wrap at 24: 90061 seconds become "25:01:01".
  return QString::asprintf("%.2d:%.2d:%.2d", aSeconds / 3600, (aSeconds / 60) % 60, aSeconds % 60);
}

void GetVersionInfo(quint16 &aMajor, quint16 &aMinor, quint16 &aRelease, quint16 &aBuild) {
  // All four numbers come from one source: the program file when it can be read, else the
  // constants built in below.
  if (ProgramFileVersion(aMajor, aMinor, aRelease, aBuild))
    return;
  aMajor = FENWO_VERSION_MAJOR;
  aMinor = FENWO_VERSION_MINOR;
  aRelease = FENWO_VERSION_RELEASE;
  aBuild = FENWO_VERSION_BUILD;
}

QString GetAppVersion() {
  quint16 major = 0, minor = 0, release = 0, build = 0;
  GetVersionInfo(major, minor, release, build);
  return QStringLiteral("%1.%2.%3.%4").arg(major).arg(minor).arg(release).arg(build);
}
