// SPDX-License-Identifier: GPL-3.0-or-later
#include "Statistics.h"

#include "DBMod.h"
#include "SumForm.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QLibrary>

#include <memory>

TDayStats TLogStatsSource::Days(const QDate &aFrom, const QDate &aTo, QString &aError) {
  TDayStats wholeDays;
  QVector<TWallRun> runs;
  {
    TDatMod mod(kSummaryDbName);
    // The log is only read: a missing log is not made for it.
    if (QFileInfo::exists(mod.FilePath())) {
      if (!mod.TavlekDB_Ready(false) || !mod.Load_DayRuns(aFrom, aTo, wholeDays, runs)) {
        aError = QStringLiteral("Data Base connection error: ") + mod.DBNAme();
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

TMakeStatsWindow LoadStatsModule(QString &aError) {
  static TMakeStatsWindow make = nullptr;
  if (make)
    return make;
  // Where an installed program keeps it, beside the program, else where the build made it.
  const QString bin = QCoreApplication::applicationDirPath();
  QStringList places{bin + QStringLiteral("/../lib/fenwopaint/modules/libfenwostats.so"),
                     bin + QStringLiteral("/libfenwostats.so")};
#ifdef FENWO_STATS_MODULE
  places.append(QStringLiteral(FENWO_STATS_MODULE));
#endif
  for (const QString &path : std::as_const(places)) {
    if (!QFileInfo::exists(path))
      continue;
    QLibrary library(path);
    make = reinterpret_cast<TMakeStatsWindow>(library.resolve(kMakeStatsWindowSymbol));
    if (make)
      return make; // the library stays loaded for the rest of the program's life
    aError = library.errorString();
    return nullptr;
  }
  aError = QStringLiteral("libfenwostats.so was not found in ") + bin + QStringLiteral("/../lib/fenwopaint/modules");
  return nullptr;
}

void ShowStatisticsWindow(QWidget *aParent, IPrompt &aPrompt, IClock &aClock,
                          const TStatisticsRequest &aRequest) {
  QString error;
  const TMakeStatsWindow make = LoadStatsModule(error);
  if (!make) {
    aPrompt.MessageBox(aParent, QStringLiteral("Error"),
                       QStringLiteral("The Statistics window cannot be shown:\r\n") + error,
                       TMsgIcon::Error, QMessageBox::Ok);
    return;
  }
  TLogStatsSource source(aRequest.Unsaved);
  TStatsWindowArgs args;
  args.Source = &source;
  args.Prompt = &aPrompt;
  args.Today = aClock.Now().date();
  args.SummaryFrom = aRequest.SummaryFrom;
  args.SummaryTo = aRequest.SummaryTo;
  std::unique_ptr<QDialog> window(make(args, aParent));
  KeepOtherWindowsFree(*window);
  window->exec();
}
