// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Statistics window and what it asks: the days of a period, from a source that the
// opener gives it (the log and the unsaved records in the program, fixed figures in
// tests), and the prompt for its file dialog and messages.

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

// Makes the window (not shown yet), owned by the caller.
QDialog *MakeStatsWindow(const TStatsWindowArgs &aArgs, QWidget *aParent);
