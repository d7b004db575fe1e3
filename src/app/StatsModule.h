// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program and the Statistics window module share. The window, with Qt Charts,
// lives in a module of its own (libfenwostats.so) that is loaded when the window is
// first opened, so a start that never shows statistics does not load Qt Charts at all.
// The module calls the program only through the virtual functions below.

#include "DayStats.h"
#include "Prompt.h"

#include <QDate>
#include <QString>

class QDialog;
class QWidget;

class IStatsSource {
public:
  virtual ~IStatsSource() = default;
  // The days of a period from the log and the unsaved records. aError tells why the
  // log could not be read (the unsaved records are still counted then).
  virtual TDayStats Days(const QDate &aFrom, const QDate &aTo, QString &aError) = 0;
};

struct TStatsWindowArgs {
  IStatsSource *Source = nullptr;
  IPrompt *Prompt = nullptr;
  QDate Today;
  // The Summary's dates, offered as a period when both are valid (and chosen first).
  QDate SummaryFrom;
  QDate SummaryTo;
};

// The module's one entry: makes the window (not shown yet), owned by the caller.
using TMakeStatsWindow = QDialog *(*)(const TStatsWindowArgs &aArgs, QWidget *aParent);
inline constexpr char kMakeStatsWindowSymbol[] = "FenwoMakeStatsWindow";
