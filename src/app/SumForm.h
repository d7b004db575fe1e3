// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Summary window: the run records not yet stored (Current mode) or those stored in
// the log database between two dates (Data base mode, row by row or summed), in a grid
// with a totals row; rows can be selected, copied, deleted and moved into the database.
// It is shown modally and works on its own copy of the main window's records.

#include "Clock.h"
#include "DBMod.h"
#include "Prompt.h"
#include "StructUnit.h"

#include <QDialog>
#include <functional>

class QAction;
class QDateEdit;
class QFrame;
class QLabel;
class QMenu;
class QTableView;
class QToolButton;
class TSumTableModel;
class TToggleSwitch;

// Every caller names the log database file by this name.
inline const QString kSummaryDbName = QStringLiteral("FenwoPaint.db");

class TSummaryForm : public QDialog {
  Q_OBJECT

public:
  TSummaryForm(IPrompt &aPrompt, IClock &aClock, QWidget *aParent = nullptr);
  ~TSummaryForm() override;

  const TSumArr &SumArr() const { return fSumArr; }
  void SetSumArr(const TSumArr &aSumArr) { fSumArr = aSumArr; }
  const TSumArr &SumArrSQL() const { return fSumArrSQL; }
  TSumTableModel *Model() const { return fModel; }
  // What the main window holds beside this window's list (the run so far, runs that
  // ended while this window is open): the Statistics window counts it too.
  void SetOtherUnsaved(std::function<TSumArr()> aSource) { fOtherUnsaved = std::move(aSource); }
  // Where this window's records are kept until stored (the pending journal): a move
  // books their journal rows in the log with them and lets the rows go at once, so a
  // kill while the window is open stores none of them twice.
  using TRefsOf = std::function<QList<TJournalRef>(const TSumArr &, const QList<int> &)>;
  using TStoredRefs = std::function<void(const QList<TJournalRef> &, const TSumArr &)>;
  void SetJournalRows(TRefsOf aRefsOf, TStoredRefs aStored) {
    fRefsOf = std::move(aRefsOf);
    fStoredRefs = std::move(aStored);
  }

  // Fills the grid from aSumArr and sizes the window to it.
  void LoadFromSummArr(const TSumArr &aSumArr);

  // Controls, named as their objectName.
  QFrame *pnlFooter = nullptr;
  QLabel *lblDataType = nullptr;
  TToggleSwitch *tsMode = nullptr;
  QLabel *lblTypRaport = nullptr;
  TToggleSwitch *tsReportMode = nullptr;
  QLabel *lblDateFrom = nullptr;
  QDateEdit *dtpDateFrom = nullptr;
  QLabel *lblDateTo = nullptr;
  QDateEdit *dtpDateTo = nullptr;
  QToolButton *btnLoadDB = nullptr;
  QToolButton *btnSaveDB = nullptr;
  QToolButton *btnExit = nullptr;
  QTableView *sgSummary = nullptr;

  // The action list and the grid's popup menu, whose items run the actions.
  QAction *actSelectAll = nullptr;
  QAction *acUnSelectAll = nullptr;
  QAction *acOpositeSelect = nullptr;
  QAction *actCopyAll = nullptr;
  QAction *acCopySelected = nullptr;
  QAction *acDeleteSelected = nullptr;
  QAction *acSelectedToDB = nullptr;
  QAction *acExit = nullptr;
  QAction *acExportCSV = nullptr;
  QAction *acStatistics = nullptr;
  QMenu *pmSGSummary = nullptr;
  QAction *pmSelectAll = nullptr;
  QAction *pmUnSelectAll = nullptr;
  QAction *pmRevertSelection = nullptr;
  QAction *N1 = nullptr;
  QAction *pmCopyAll = nullptr;
  QAction *pmCopySelected = nullptr;
  QAction *N3 = nullptr;
  QAction *pmDeleteSelected = nullptr;
  QAction *pmMoveToDB = nullptr;
  QAction *pmExportCSV = nullptr;
  QAction *pmStatistics = nullptr;
  QAction *N2 = nullptr;
  QAction *pmExit = nullptr;

protected:
  void showEvent(QShowEvent *aEvent) override;
  bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
  void CreateControls();
  void CreateFooter();
  void CreateGrid();
  void CreateMenu();
  void FormCreate();
  void FitFooter();
  void FormResize();
  void FocusFirstRow();
  // The width that shows every column whole beside the vertical scroll bar.
  int FillWidth() const;
  int NumberColumnWidth(qsizetype aRecords) const;

  void ManageSelectedRows(bool aToDB);
  void CopyRowsToClipboard(bool aSelectedOnly);
  void ExportSelectedToCsv(); // SumExport.cpp
  void ShowStatistics();      // SumExport.cpp
  void SetRowsChecked(int aMode);
  void UpdatePopupMenu();
  void ShowPopupMenu(const QPoint &aGlobalPos, bool aFromKeyboard);

  void tsModeClick();
  void btnLoadDBClick();
  void btnSaveDBClick();
  void sgSummaryClick(const QModelIndex &aIndex);
  void sgSummaryFixedCellClick(int aCol);

  TSumArr fSumArr;
  TSumArr fSumArrSQL;
  bool fLoading = false; // a load from the log is under way
  TSumTableModel *fModel = nullptr;
  std::function<TSumArr()> fOtherUnsaved;
  TRefsOf fRefsOf;
  TStoredRefs fStoredRefs;
  IPrompt &fPrompt;
  IClock &fClock;
};
