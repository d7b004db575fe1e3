// SPDX-License-Identifier: GPL-3.0-or-later
// The Summary's commands on the log: load a period from it, and move the checked rows
// into it or delete them (from the list, or from the log in its mode).
#include "SumForm.h"

#include "DBMod.h"
#include "StoreProgress.h"
#include "SumTableModel.h"
#include "ToggleSwitch.h"

#include <QDateEdit>
#include <QDir>
#include <QHash>

#include <vector>

namespace {

// Takes the records at the list positions aDone (ascending) out of aList, keeping the
// others in order; answers where the kept ones of aChecked now stand, so the rows that
// failed keep their selection.
QList<int> DropDone(TSumArr &aList, const QList<int> &aChecked, const QList<int> &aDone) {
  std::vector<bool> wasChecked(aList.size(), false);
  for (int i : aChecked)
    wasChecked[i] = true;
  TSumArr kept;
  QList<int> keptChecked;
  kept.reserve(aList.size() - aDone.size());
  qsizetype next = 0;
  for (int i = 0; i < aList.size(); ++i) {
    if (next < aDone.size() && aDone[next] == i) {
      ++next;
      continue;
    }
    if (wasChecked[i])
      keptChecked.append(static_cast<int>(kept.size()));
    kept.append(aList[i]);
  }
  aList = kept;
  return keptChecked;
}

} // namespace

void TSummaryForm::btnLoadDBClick() {
  if (fLoading)
    return; // a load is under way: its progress keeps the events going
  {
    TDatMod mod(kSummaryDbName);
    if (mod.TavlekDB_Ready(true)) {
      fLoading = true;
      TLoadProgress progress(this, QStringLiteral("Loading rows from Data Base..."));
      // What a failed load leaves is shown too; the load itself reports nothing. A
      // cancelled one leaves the list as it was, and the grid shows that list.
      mod.Load_SumArr(fSumArrSQL, QDateTime(dtpDateFrom->date(), QTime(0, 0)),
                      QDateTime(dtpDateTo->date(), QTime(0, 0)), tsReportMode->isChecked(),
                      progress.Callback());
      fLoading = false;
      LoadFromSummArr(fSumArrSQL);
    } else {
      fPrompt.MessageBox(this, QStringLiteral("DB Error"),
                         QStringLiteral("Data Base connection error: ") +
                             QDir::toNativeSeparators(mod.FilePath()) + QStringLiteral("\r\n") +
                             mod.ReadyError(),
                         TMsgIcon::Error, QMessageBox::Ok);
    }
  }
  UpdatePopupMenu();
}

void TSummaryForm::btnSaveDBClick() { ManageSelectedRows(true); }

void TSummaryForm::ManageSelectedRows(bool aToDB) {
  const bool dbMode = tsMode->isChecked();
  TSumArr &shown = dbMode ? fSumArrSQL : fSumArr;
  // The grid's rows name positions in the list it was filled from, which is the list
  // shown; should they ever differ, show the list again rather than act on a guess.
  if (fModel->Records().size() != shown.size()) {
    LoadFromSummArr(shown);
    UpdatePopupMenu();
    return;
  }
  const QList<int> checked = fModel->CheckedListIndexes();
  if (checked.isEmpty()) {
    fPrompt.MessageBox(this, QStringLiteral("No data"), QStringLiteral("No selected data!"),
                       TMsgIcon::Warning, QMessageBox::Ok);
    return;
  }

  QString question = QStringLiteral("(%1)").arg(checked.size());
  if (checked.size() == shown.size())
    question.prepend(QStringLiteral("all "));
  question.prepend(aToDB    ? QStringLiteral("Rows to add to Data Base: ")
                   : dbMode ? QStringLiteral("Rows to delete from Data Base: ")
                            : QStringLiteral("Rows to delete: "));
  question += QStringLiteral("\r\nContinue?");
  if (fPrompt.MessageBox(this, QStringLiteral("Manage rows"), question, TMsgIcon::Question,
                         QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return;

  // Only records really written to (or deleted from) the database leave the list; the
  // others stay, still selected, so nothing is lost and the user can try again.
  QList<int> done;
  if (aToDB || dbMode) {
    // Written on a thread of its own, this window and the main one answering meanwhile.
    const QList<TJournalRef> refs =
        aToDB && !dbMode && fRefsOf ? fRefsOf(shown, checked) : QList<TJournalRef>();
    QHash<int, qsizetype> positionOf;
    for (qsizetype i = 0; i < checked.size() && !refs.isEmpty(); ++i)
      positionOf.insert(checked[i], i);
    TLogStoreJob job(kSummaryDbName, shown, checked, refs, aToDB);
    const TLogStoreJob::TOutcome outcome = RunLogStore(
        this, aToDB ? QStringLiteral("Adding rows to Data Base...")
                    : QStringLiteral("Removing rows from Data Base..."),
        job, [&](const QList<int> &aStored) {
          if (refs.isEmpty() || !fStoredRefs)
            return;
          QList<TJournalRef> stored;
          TSumArr storedRecords;
          stored.reserve(aStored.size());
          storedRecords.reserve(aStored.size());
          for (const int i : aStored) {
            stored.append(refs[positionOf.value(i)]);
            storedRecords.append(shown[i]);
          }
          fStoredRefs(stored, storedRecords);
        });
    const QString path = QDir::toNativeSeparators(TDatMod(kSummaryDbName).FilePath());
    if (outcome.Opened) {
      done = outcome.Done;
      QString text = QStringLiteral("Rows %1 Data Base: %2 from %3")
                         .arg(aToDB ? QStringLiteral("added to") : QStringLiteral("removed from"))
                         .arg(done.size())
                         .arg(checked.size());
      if (done.size() < checked.size())
        text += QStringLiteral("\r\nThe rest could not be written to %1 (%2); they are kept.")
                    .arg(path, outcome.Reason.isEmpty() ? QStringLiteral("refused") : outcome.Reason);
      fPrompt.MessageBox(this, QStringLiteral("DB insert"), text,
                         done.size() == checked.size() ? TMsgIcon::Information : TMsgIcon::Warning,
                         QMessageBox::Ok);
    } else {
      fPrompt.MessageBox(this, QStringLiteral("DB Error"),
                         QStringLiteral("DB connection error: ") + path +
                             (outcome.Reason.isEmpty() ? QString() : QStringLiteral("\r\n") + outcome.Reason),
                         TMsgIcon::Error, QMessageBox::Ok);
    }
  } else {
    done = checked;
  }

  const QList<int> keptChecked = DropDone(shown, checked, done);
  const bool allGone = shown.isEmpty();
  LoadFromSummArr(shown);
  if (!keptChecked.isEmpty())
    fModel->SetCheckedListIndexes(keptChecked);
  UpdatePopupMenu();
  if (allGone)
    close();
}
