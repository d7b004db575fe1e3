// SPDX-License-Identifier: GPL-3.0-or-later
// The Summary's commands that take its records elsewhere: the checked rows to a CSV
// file, and the Statistics window over the Summary's dates.
#include "SumForm.h"

#include "CsvExport.h"
#include "Statistics.h"
#include "SumTableModel.h"

#include <QDateEdit>
#include <QDir>

void TSummaryForm::ExportSelectedToCsv() {
  // The checked rows as the grid shows them, in its order.
  TSumArr chosen;
  for (int row = 0; row < fModel->RecordCount(); ++row)
    if (fModel->IsChecked(row))
      chosen.append(fModel->Record(row));
  if (chosen.isEmpty()) {
    fPrompt.MessageBox(this, QStringLiteral("No data"), QStringLiteral("No selected data!"),
                       TMsgIcon::Warning, QMessageBox::Ok);
    return;
  }
  QString name = QDir::homePath() + QStringLiteral("/FenwoPaint.csv");
  int filterIndex = 1;
  if (!fPrompt.SaveFileName(this, QStringLiteral("CSV files (*.csv);;All files (*)"),
                            QStringLiteral("csv"), name, filterIndex) ||
      name.isEmpty())
    return;
  QString error;
  if (!WriteCsvFile(name, RecordsCsv(chosen), error))
    fPrompt.MessageBox(this, QStringLiteral("Error"),
                       QStringLiteral("The rows could not be written to '") + name +
                           QStringLiteral("':\r\n") + error,
                       TMsgIcon::Error, QMessageBox::Ok);
}

void TSummaryForm::ShowStatistics() {
  TStatisticsRequest request;
  request.Unsaved = fSumArr; // this window's list: what it deleted or moved is gone
  if (fOtherUnsaved)
    request.Unsaved += fOtherUnsaved();
  request.SummaryFrom = dtpDateFrom->date();
  request.SummaryTo = dtpDateTo->date();
  ShowStatisticsWindow(this, fPrompt, fClock, request);
}
