// SPDX-License-Identifier: GPL-3.0-or-later
// Closing the main window: the question about unsaved records, storing them in the log,
// saving the settings on close, and a close asked for by a termination signal.
#include "MainForm.h"

#include "DBMod.h"
#include "JournalKeeper.h"
#include "RunSession.h"
#include "OptionPanel.h"
#include "RunMover.h"
#include "StoreProgress.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <optional>
#include <vector>

namespace {

// How long a close by a termination signal may spend storing runs in the log.
constexpr int kSignalStoreMs = 2500;

} // namespace

void TMainFormTavlek::closeEvent(QCloseEvent *aEvent) {
  bool canClose = true;
  FormCloseQuery(canClose);
  if (!canClose) {
    aEvent->ignore();
    return;
  }
  fMover->StopWorkerAndWait();
  QMainWindow::closeEvent(aEvent);
  fClosed = true;
  emit Closed();
}

void TMainFormTavlek::FormCloseQuery(bool &CanClose) {
  CanClose = true;
  if (fInCloseQuery) {
    CanClose = false; // a close asked for while the question is open waits for its answer
    return;
  }
  fInCloseQuery = true;
  if (!fSession->SumArr().isEmpty() || fSession->RunActive()) {
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    if (!fClosingBySignal) {
      answer = fPrompt->MessageBox(
          this, QStringLiteral("Runing..."),
          QStringLiteral("There are unsaved imitations of work in memory!\r\nSave it to data base?"),
          TMsgIcon::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      // A termination signal while the question was open: nobody is left to answer.
      if (fClosingBySignal)
        answer = QMessageBox::Yes;
    }
    if (answer == QMessageBox::Yes) {
      if (fSession->RunActive())
        fSession->StopRun();
      CanClose = StoreRecords();
    } else if (answer == QMessageBox::No) {
      fSession->DropRun(); // the current run is dropped with the rest
      if (fJournal)
        fJournal->DropAll();
    } else {
      CanClose = false; // Cancel, or the box closed without an answer
    }
  }
  if (CanClose && fMenus.mniSaveSettOnClose->isChecked())
    mniSaveSettingsClick();
  fInCloseQuery = false;
}

// Writes every finished record to the log; the records written leave the list. False
// when any is left: the window then stays open with them, unless nobody can answer (a
// close by signal), where the ones left stay in the journal for the next start, or are
// written to the error output when no journal keeps them.
bool TMainFormTavlek::StoreRecords() {
  const QString dbName = QStringLiteral("FenwoPaint.db");
  TSumArr &records = fSession->SumArrRef();
  if (fClosingBySignal) // made-up records are for trying the Summary, not for the log
    records.removeIf([this](const TSumElem &aRecord) { return fTestRecords.contains(aRecord); });
  const qsizetype total = records.size();
  QList<int> all(total);
  for (int i = 0; i < total; ++i)
    all[i] = i;
  // Each record's journal row is booked in the log with it, and let go once committed:
  // a kill at any moment leaves each run once, in the log or in the journal.
  const QList<TJournalRef> refs = fJournal ? fJournal->RefsFor(records, all) : QList<TJournalRef>();
  TLogStoreJob job(dbName, records, all, refs);
  const TLogStoreJob::TOutcome outcome = RunLogStore(
      this, QStringLiteral("Saving to data base..."), job,
      [this, &refs, &records](const QList<int> &aStored) {
        if (!fJournal || refs.isEmpty())
          return;
        QList<TJournalRef> stored;
        TSumArr storedRecords;
        stored.reserve(aStored.size());
        storedRecords.reserve(aStored.size());
        for (const int i : aStored) {
          stored.append(refs[i]);
          storedRecords.append(records[i]);
        }
        fJournal->Stored(stored, storedRecords);
      },
      fClosingBySignal);
  if (!outcome.Done.isEmpty()) {
    std::vector<bool> done(static_cast<std::size_t>(total), false);
    for (const int i : outcome.Done)
      done[static_cast<std::size_t>(i)] = true;
    TSumArr left;
    left.reserve(total - outcome.Done.size());
    for (int i = 0; i < total; ++i)
      if (!done[static_cast<std::size_t>(i)])
        left.append(records[i]);
    records = left;
  }
  JournalFollowList();
  const QString path = QDir::toNativeSeparators(TDatMod(dbName).FilePath());
  if (!outcome.Opened) {
    ReportMessage(QStringLiteral("DB Error"),
                  QStringLiteral("Unsuccesful connection to data base : ") + path +
                      (outcome.Reason.isEmpty() ? QString() : QStringLiteral("\r\n") + outcome.Reason),
                  TMsgIcon::Error);
  } else {
    if (records.isEmpty())
      return true;
    if (!outcome.Stopped || !fClosingBySignal)
      ReportMessage(
          QStringLiteral("DB Error"),
          QStringLiteral("%1 of %2 records could not be saved to data base : %3")
                  .arg(records.size())
                  .arg(total)
                  .arg(path) +
              (outcome.Reason.isEmpty() ? QString() : QStringLiteral("\r\nReason: ") + outcome.Reason) +
              (fClosingBySignal ? QString()
                                : QStringLiteral("\r\nThey stay in memory: close again "
                                                 "to retry, or answer No to drop them.")),
          TMsgIcon::Error);
  }
  if (!fClosingBySignal)
    return false;
  // Kept safe in the journal: the next start brings them back.
  if (fJournal && fJournal->Working() && fJournal->Held() >= records.size()) {
    std::fprintf(stderr, "unsaved runs left in the pending journal for the next start: %lld (%s)\n",
                 static_cast<long long>(records.size()),
                 qPrintable(QDir::toNativeSeparators(QFileInfo(fJournal->OwnPath()).absolutePath())));
    return true;
  }
  for (const TSumElem &record : std::as_const(fSession->SumArrRef()))
    std::fprintf(stderr, "unsaved record: %s\t%s\t%d\t%d\n",
                 qPrintable(LogDateTimeText(record.Start_time)),
                 qPrintable(LogDateTimeText(record.End_time)), record.MoveCount, record.Duration);
  return true;
}

void TMainFormTavlek::CloseBySignal() {
  fClosingBySignal = true;
  // A close by signal must end in a few seconds (a logout does not wait long): a store
  // under way, or the one of this close, ends in time; what it has not stored stays in
  // the journal.
  SetLogStoreDeadline(QDeadlineTimer(kSignalStoreMs));
  // Questions closed below answer nothing: no run starts, no test records are made.
  fSession->RefuseStarts();
  fOptions->CancelQuestions();
  // An open dialog holds an event loop of its own; with them all gone the close runs
  // from the main loop. A question of the close query itself goes too, and the query
  // then goes on without asking.
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *dialog = qobject_cast<QDialog *>(w); dialog && dialog->isVisible())
      dialog->done(QDialog::Rejected);
  while (QWidget *popup = QApplication::activePopupWidget())
    if (!popup->close())
      break;
  if (fInCloseQuery)
    return;
  CloseFromMainLoop();
}

void TMainFormTavlek::CloseForLostDisplay() {
  if (fClosed)
    return;
  fClosingBySignal = true;
  fSession->RefuseStarts();
  fMover->StopMove(false);
  if (fSession->RunActive())
    fSession->StopRun();
  if (!fSession->SumArr().isEmpty()) {
    SetLogStoreWithoutLoop();
    StoreRecords();
  }
  if (fMenus.mniSaveSettOnClose->isChecked())
    mniSaveSettingsClick();
  fClosed = true;
}

// The code that opened a dialog goes on once the dialog's loop has ended (the Summary
// window hands its records back then): the close waits until only the main loop runs.
void TMainFormTavlek::CloseFromMainLoop() {
  if (fClosed)
    return; // closed meanwhile by its own close path (a window in the tray is not visible)
  if (QThread::currentThread()->loopLevel() > 1) {
    QTimer::singleShot(20, this, [this] { CloseFromMainLoop(); });
    return;
  }
  close();
}
