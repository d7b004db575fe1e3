// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Opening the Statistics window ("Options" > "Statistics", Ctrl+Shift+D, and the
// Summary's menu): its days come from the log and from the records not stored yet.

#include "Clock.h"
#include "Prompt.h"
#include "StatsWindow.h"
#include "StructUnit.h"

class QWidget;

struct TStatisticsRequest {
  TSumArr Unsaved;    // records not in the log, the run so far included
  QDate SummaryFrom;  // the Summary's dates; invalid from the main window
  QDate SummaryTo;
};

// The source the window asks: the log's runs of the period plus aUnsaved.
class TLogStatsSource final : public IStatsSource {
public:
  explicit TLogStatsSource(TSumArr aUnsaved) : fUnsaved(std::move(aUnsaved)) {}
  TDayStats Days(const QDate &aFrom, const QDate &aTo, QString &aError) override;

private:
  TSumArr fUnsaved;
};

// Shows the window modally over aParent.
void ShowStatisticsWindow(QWidget *aParent, IPrompt &aPrompt, IClock &aClock,
                          const TStatisticsRequest &aRequest);
