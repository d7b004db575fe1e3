// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Records, colours and small helpers shared by every part of the program.

#include <QDateTime>
#include <QString>
#include <QVector>
#include <cstdint>

// A colour as $00BBGGRR (red in the low byte). A negative value names a system colour
// by the index in its low byte; ColorToRGB resolves it.
using TColor = std::int32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clWhite = 0xFFFFFF;

// System colours: the flag in the high byte plus the index of the colour.
inline constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clHighlight = clSystemColor | 13;
inline constexpr TColor clHighlightText = clSystemColor | 14;
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clBtnShadow = clSystemColor | 16;
inline constexpr TColor clGrayText = clSystemColor | 17;
inline constexpr TColor clBtnText = clSystemColor | 18;
inline constexpr TColor clBtnHighlight = clSystemColor | 20;
inline constexpr TColor clInfoText = clSystemColor | 23;
inline constexpr TColor clInfoBk = clSystemColor | 24;

// A plain colour is returned unchanged; a system colour becomes the RGB value that the
// application palette currently gives its role.
TColor ColorToRGB(TColor aColor);
QColor TColorToQColor(TColor aColor);
TColor QColorToTColor(const QColor &aColor);

struct TPoint {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  friend bool operator==(const TPoint &, const TPoint &) = default;
};

// One run: when it started and ended, the moves launched, whole seconds, and the row
// Id of the log table when the record was read back row by row (else 0).
struct TSumElem {
  QDateTime Start_time;
  QDateTime End_time;
  std::int32_t MoveCount = 0;
  std::int32_t Duration = 0;
  std::int32_t DBId = 0;
  friend bool operator==(const TSumElem &, const TSumElem &) = default;
};
// Moved in memory as a whole (its date-times are), so a growing list is not copied record
// by record.
Q_DECLARE_TYPEINFO(TSumElem, Q_RELOCATABLE_TYPE);
using TSumArr = QVector<TSumElem>;

// Nearest integer, a half going to the even neighbour (0.5 -> 0, 1.5 -> 2, -0.5 -> 0).
int RoundHalfEven(double aValue);

// Date-times as days since 30 December 1899, the time of day as the fraction.
double DateTimeToDays(const QDateTime &aValue);
QDateTime DaysToDateTime(double aDays);

// Whole seconds between two moments, the fraction dropped.
std::int32_t WholeSecondsBetween(const QDateTime &aFrom, const QDateTime &aTo);

// "hh:mm:ss" with at least two hour digits; "00:00:00" for zero or less.
QString SecToTimeStr(std::int32_t aSeconds);

// The program's version as four numbers and as "major.minor.release.build".
void GetVersionInfo(quint16 &aMajor, quint16 &aMinor, quint16 &aRelease, quint16 &aBuild);
QString GetAppVersion();
