// SPDX-License-Identifier: GPL-3.0-or-later
#include "Statistics.h"

#include "DBMod.h"
#include "SumForm.h"

#include <QDialog>
#include <QFileInfo>

#include <memory>

// Adds up a period's figures per day from the runs stored in the log and the records still in
// memory, and opens the modal window that asks for them.
TDayStats TLogStatsSource::Days(const QDate &aFrom, const QDate &aTo, QString &aError) {
  TDayStats wholeDays;
  QVector<TWallRun> runs;
  {
    TDatMod mod(kSummaryDbName);
    // The log is only read: a missing log is not made for it.
    if (QFileInfo::exists(mod.FilePath())) {
      if (!mod.TavlekDB_Ready(false) || !mod.Load_DayRuns(aFrom, aTo, wholeDays, runs)) {
        aError = QStringLiteral("Data Base connection error: ") + mod.DBNAme();
        // Whatever a failed load left behind is dropped, so the result then rests on the unsaved
        // records alone.
        wholeDays.clear();
        runs.clear();
      }
    }
  }
  // The unsaved records count with the log's.
  const TDayStats unsaved = AggregateDays(fUnsaved, aFrom, aTo);
  wholeDays += unsaved;
  return AggregateWallRuns(runs, aFrom, aTo, wholeDays);
}

void ShowStatisticsWindow(QWidget *aParent, IPrompt &aPrompt, IClock &aClock,
                          const TStatisticsRequest &aRequest) {
  // The window keeps a pointer to this local; exec() blocks until it closes, and window, declared
  // later, is destroyed first.
  TLogStatsSource source(aRequest.Unsaved);
  TStatsWindowArgs args;
  args.Source = &source;
  args.Prompt = &aPrompt;
  args.Today = aClock.Now().date();
  args.SummaryFrom = aRequest.SummaryFrom;
  args.SummaryTo = aRequest.SummaryTo;
  std::unique_ptr<QDialog> window(MakeStatsWindow(args, aParent));
  KeepOtherWindowsFree(*window);
  window->exec();
}
